// Speed of the short-rate window: a repaint with every row of the path table in use, and a run
// of "Multiple simulations" with its price curves and the drawing of both windows.
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dispatch.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "interest_windows.h"

#include <stdexcept>
#include <string>

namespace {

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
    return run_with_interest_windows(argc, argv);
}
