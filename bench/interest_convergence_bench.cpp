// Speed of the short-rate convergence window with 2000 stored paths: the mean price of the
// first k paths for every k with its standard errors, the closed form, and the chart painted.
#include "models/interest/model/rate_session.h"
#include "models/interest/ui/interest_convergence_form.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dispatch.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

#include <stdexcept>
#include <string>

namespace {

void fail_on_error(const std::string& message) {
    throw std::runtime_error(message);
}

// Compute and paint, with the row sums kept from the last computation, as after a repaint of
// the short-rate window.
void BM_ConvergenceWith2000Paths(benchmark::State& state) {
    TInterestConvergenceForm& window = InterestRateForm->convergence();
    for (auto _ : state)
        window.recompute();
    state.counters["points"] = static_cast<double>(window.chart().series.at(0).x.size());
}
BENCHMARK(BM_ConvergenceWith2000Paths)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same when every row has to be summed again, as the first time the window opens.
void BM_ConvergenceWith2000FreshRows(benchmark::State& state) {
    TInterestConvergenceForm& window = InterestRateForm->convergence();
    RateStore& store = InterestRateForm->session.store();
    for (auto _ : state) {
        state.PauseTiming();
        for (int k = 1; k <= store.sim_count; ++k)
            store.rates_written(k);
        state.ResumeTiming();
        window.recompute();
    }
}
BENCHMARK(BM_ConvergenceWith2000FreshRows)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    set_error_box(fail_on_error);

    RateSession session; // shared by both windows, as in the program
    InterestRateForm = create_form<TInterestRateForm>(session);
    PriceForm = create_form<TPriceForm>(session);
    InterestRateForm->Edit4->setText(QStringLiteral("2000"));
    InterestRateForm->Button2Click();
    InterestRateForm->open_convergence();
    QApplication::processEvents();

    const int result = benchmarks.run();
    delete PriceForm;
    delete InterestRateForm;
    return result;
}
