// The exact long-only efficient frontier that the mean-variance window draws (goal: under 5 ms
// for 100 assets), for assets as the window enters them (no covariance between them) and for
// assets that share one market factor, with and without the risk-free asset. It runs inside an
// offscreen application, in the processor state in which the window computes it.

#include "models/portfolio/model/asset_table.h"
#include "models/portfolio/model/efficient_frontier.h"

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

#include <random>

namespace {

// n assets with means 2..20 and sds 5..45 drawn at random (fixed seed), correlated through one
// factor: corr(i, j) = beta_i beta_j with beta in [0, 0.9) (all 0 for the uncorrelated table).
AssetTable table(int n, bool one_factor) {
    std::mt19937 engine(18);
    std::uniform_real_distribution<double> unit(0, 1);
    AssetTable t;
    std::vector<double> beta(n + 1, 0);
    for (int k = 1; k <= n; ++k) {
        t.add_asset(5 + 40 * unit(engine), 2 + 18 * unit(engine));
        beta[k] = one_factor ? 0.9 * unit(engine) : 0;
    }
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            if (i != j)
                t.asset_cov[i][j] = beta[i] * beta[j] * t.sd(i) * t.sd(j);
    return t;
}

void BM_Frontier(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool one_factor = state.range(1) != 0;
    const bool risk_free = state.range(2) != 0;
    const AssetTable t = table(n, one_factor);
    std::size_t points = 0, corners = 0;
    for (auto _ : state) {
        const EfficientFrontier f = efficient_frontier(t, risk_free, 5);
        points = f.points.size();
        corners = f.corners.size();
        benchmark::DoNotOptimize(f.points.data());
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["corners"] = static_cast<double>(corners);
}

} // namespace

// Arguments: assets, one market factor (1) or none (0), risk-free asset present (1) or not.
BENCHMARK(BM_Frontier)
    ->Args({10, 0, 0})
    ->Args({100, 0, 0})
    ->Args({100, 1, 0})
    ->Args({100, 1, 1})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.run();
}
