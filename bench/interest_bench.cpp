// Speed of the short-rate window: a repaint with every row of the path table in use, and a run
// of "Multiple simulations" with its price curves and the drawing of both windows.
#include "models/interest/interest_rate_form.h"
#include "models/interest/price_form.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dispatch.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

#include <stdexcept>
#include <string>

namespace {

// Stops a benchmark when a handler reports an error instead of showing a box.
void fail_on_error(const std::string& message) {
    throw std::runtime_error(message);
}

void run_simulations(int n) {
    InterestRateForm->Edit4->setText(QString::number(n));
    InterestRateForm->Button2Click();
}

void BM_RepaintWith2000Paths(benchmark::State& state) {
    InterestRateForm->Clear1Click();
    run_simulations(2000);
    for (auto _ : state)
        InterestRateForm->repaint_now();
    state.counters["paths"] = InterestRateForm->sim_count();
}
BENCHMARK(BM_RepaintWith2000Paths)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Run1000Simulations(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        InterestRateForm->Button7Click();
        state.ResumeTiming();
        run_simulations(1000);
    }
    state.counters["paths"] = InterestRateForm->sim_count();
}
BENCHMARK(BM_Run1000Simulations)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    set_error_box(fail_on_error);

    InterestRateForm = create_form<TInterestRateForm>();
    PriceForm = create_form<TPriceForm>();
    // Shown as the user sees them, so every flush and repaint reaches the screen.
    InterestRateForm->show_form();
    InterestRateForm->Button3Click();
    QApplication::processEvents();

    const int result = benchmarks.run();
    delete PriceForm;
    delete InterestRateForm;
    return result;
}
