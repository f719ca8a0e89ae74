// The cost of the Heston window's theory line: the semi-analytic value and probability of
// ending in the money at one grid point (goal: well under 1 ms). The grid points are those of
// the window's default sweep (rho -0.5..0.5, gamma 0..2, K = 106); a long-dated case with
// sigma = 1 and rho = -0.9 shows a harder integrand. It runs inside an offscreen application,
// on the thread and in the processor state in which the window computes it.

#include "models/heston/model/heston_analytic.h"
#include "models/heston/model/heston_defaults.h"
#include "models/heston/model/heston_model.h"

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

namespace {

// One evaluation at grid point (i, j) of the default sweep.
void BM_DefaultGridPoint(benchmark::State& state) {
    const HestonModel m = default_model();
    const HestonGrid g = default_grid();
    const int i = static_cast<int>(state.range(0));
    const int j = static_cast<int>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(heston_value_at(m, g, i, j, 106, HestonOption::call));
}

// Every one of the 231 grid points in turn, reported per evaluation.
void BM_WholeDefaultGrid(benchmark::State& state) {
    const HestonModel m = default_model();
    const HestonGrid g = default_grid();
    for (auto _ : state)
        for (int j = 0; j <= g.last_gamma; ++j)
            for (int i = 0; i <= g.last_rho; ++i)
                benchmark::DoNotOptimize(heston_value_at(m, g, i, j, 106, HestonOption::call));
    state.SetItemsProcessed(state.iterations() * g.points());
}

// Andersen's test case I: T = 10, sigma = 1, rho = -0.9.
void BM_LongDatedHighVolOfVol(benchmark::State& state) {
    HestonParams p;
    p.spot = 100;
    p.variance = 0.04;
    p.kappa = 0.5;
    p.theta = 0.04;
    p.sigma = 1;
    p.rho = -0.9;
    p.maturity = 10;
    for (auto _ : state)
        benchmark::DoNotOptimize(heston_value(p, 100, HestonOption::call));
}

} // namespace

BENCHMARK(BM_DefaultGridPoint)
    ->Args({10, 0})
    ->Args({10, 5})
    ->Args({0, 10})
    ->Args({20, 10})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeDefaultGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongDatedHighVolOfVol)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.run();
}
