// The Heston convergence chart at the window's defaults (grid point rho = 0, gamma = 1, where
// the track bars stand after a default sweep; call, K = 106; 100 000 runs of 91 steps): the
// one-point run behind the runs chart, on every core and on one, and the step chart's four
// steps h .. h/8 over the runs it takes. Goal for the chart computed and painted: 100 ms.

#include "models/heston/heston_convergence.h"
#include "models/heston/heston_defaults.h"

#include <benchmark/benchmark.h>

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
} // namespace

// threads = 0: every core.
BENCHMARK(BM_RunsChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StepChart)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
