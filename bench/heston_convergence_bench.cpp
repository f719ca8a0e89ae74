// The Heston convergence chart at the window's defaults (100 000 runs of 91 steps, call,
// K = 106). Goal: computed and painted in under 100 ms.
//  - RunsChart: the one-point run behind the runs chart at rho = 0, gamma = 1 (where the track
//    bars stand after a default sweep), binned as that sweep's table; on every core (0) and on
//    one (1).
//  - StepChart: the four steps h .. h/8 over the step chart's 20 000 runs, and over all 100 000.
//  - Window: the chart window computed and painted as it opens at the Heston window's defaults
//    (before any sweep: rho = -0.4, gamma = 0.6 from the boxes), n alternating between 100000
//    and 99999 so that every iteration simulates; a new strike, which values the kept prices
//    again; and a repaint of the Heston window that changes nothing, which must not simulate.

#include "models/heston/model/heston_convergence.h"
#include "models/heston/model/heston_defaults.h"
#include "models/heston/model/heston_session.h"
#include "models/heston/ui/heston_convergence_form.h"
#include "models/heston/ui/heston_convergence_ui.h"
#include "models/heston/ui/heston_form.h"
#include "platform/controls.h"

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

namespace {
HestonPoint default_point() {
    HestonPoint p;
    p.model = default_model();
    p.rho = 0;
    p.gamma = 1;
    p.strike = 106;
    p.runs = 100000;
    p.binned = true; // the window's table: prices 40..140, one bin per pixel column
    p.lo = 40;
    p.hi = 140;
    p.bin_width = 100.0 / 1166;
    return p;
}

void BM_RunsChart(benchmark::State& state) {
    const HestonPoint p = default_point();
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(heston_runs_convergence(p, threads));
}

void BM_StepChart(benchmark::State& state) {
    const HestonPoint p = default_point();
    const int runs = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(heston_step_convergence(p, runs));
}

THestonForm* heston_window() {
    static THestonForm* form = [] {
        // Its session, shared with its convergence chart, lives as long as the program.
        THestonForm* f = create_form<THestonForm>(*new HestonSession);
        HestonForm = f;
        f->show_form();
        f->convergence->open();
        return f;
    }();
    return form;
}

void BM_WindowRunsChart(benchmark::State& state) {
    THestonForm* form = heston_window();
    bool other = false;
    const int before = form->convergence->simulations();
    for (auto _ : state) {
        form->nedit->setText(other ? QStringLiteral("99999") : QStringLiteral("100000"));
        other = !other;
        form->convergence->recompute();
    }
    form->nedit->setText(QStringLiteral("100000"));
    state.counters["simulations"] = form->convergence->simulations() - before;
}

void BM_WindowNewStrike(benchmark::State& state) {
    THestonForm* form = heston_window();
    form->convergence->recompute();
    const int before = form->convergence->simulations();
    bool other = false;
    for (auto _ : state) {
        form->Kedit->setText(other ? QStringLiteral("106.5") : QStringLiteral("106"));
        other = !other;
        form->convergence->recompute();
    }
    state.counters["new_simulations"] = form->convergence->simulations() - before;
}

void BM_WindowRepaintUnchanged(benchmark::State& state) {
    THestonForm* form = heston_window();
    form->convergence->recompute();
    const int before = form->convergence->simulations();
    for (auto _ : state)
        form->repaint_now();
    state.counters["new_simulations"] = form->convergence->simulations() - before;
}
} // namespace

// threads = 0: every core.
BENCHMARK(BM_RunsChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepChart)
    ->Arg(step_chart_runs)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WindowRunsChart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowNewStrike)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowRepaintUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.run();
}
