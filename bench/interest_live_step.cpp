// Speed of a live step in the short-rate window: from the key press in a box to the finished
// paint of both windows, with 100 or 2000 stored paths and the price window shown.
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dispatch.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include "interest_windows.h"

#include <stdexcept>
#include <string>

namespace {

// n stored paths at the defaults, and the view as the user sees them after the run.
void fill_store(int n) {
    if (InterestRateForm->sim_count() == n)
        return;
    InterestRateForm->Button7Click();
    InterestRateForm->Edit4->setText(QString::number(n));
    InterestRateForm->Button2Click();
    QApplication::processEvents();
}

// One Up, then one Down at the next call, so the value stays by its default; then the posted
// live run and its paints.
void step(EditBox* box, bool& up) {
    box->setFocus();
    box->end(false);
    step_live(box, up);
    up = !up;
}

void run_steps(benchmark::State& state, EditBox* box) {
    fill_store(static_cast<int>(state.range(0)));
    const QString before = box->text();
    bool up = true;
    for (auto _ : state)
        step(box, up);
    if (!up) // an odd count ends one unit up
        step(box, up);
    state.counters["paths"] = InterestRateForm->sim_count();
    if (box->text() != before)
        state.SkipWithError("the box did not come back to its value");
}

// σ: every path computed again from its own random numbers, its price curve with it, and both
// windows repainted.
void BM_StepSigma(benchmark::State& state) {
    run_steps(state, InterestRateForm->Edit3);
}
// 100 paths: one run of "Multiple simulations" at its default count; 2000: the full table.
BENCHMARK(BM_StepSigma)
    ->Arg(100)
    ->Arg(max_paths)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The nominal: every discounted price curve and the price window; the paths stay.
void BM_StepNominal(benchmark::State& state) {
    run_steps(state, InterestRateForm->Edit6);
}
BENCHMARK(BM_StepNominal)
    ->Arg(100)
    ->Arg(max_paths)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return run_with_interest_windows(argc, argv);
}
