// The Heston Monte Carlo sweep with the window's default parameters (100000 runs over the
// 21 x 11 grid of rho and gamma, 91 Euler steps each, about 2.1e9 steps): the optimised sweep
// on worker threads, beside the scalar reference in double precision and the literal
// one-thread loop in extended precision, both of which run fewer runs and are scaled to the
// full sweep ("default_sweep_s", and "default_sweep_cpu_s" for the processor time of all
// threads); "cpu_ns_per_step" is the processor time per Euler step of one grid point. The label
// names the instruction set that the sweep's dispatch chose.

#include "models/heston/model/heston_sweep.h"
#include "models/heston/engine/euler_kernel.h"
#include "models/heston/model/freq_table.h"
#include "models/heston/model/heston_defaults.h"
#include "models/heston/model/heston_model.h"
#include "numeric/extended.h"
#include "numeric/random.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

namespace {
constexpr int default_runs = 100000;

// The tables as the window makes them: prices 40..140, one bin per pixel column of its plot.
struct Tables {
    explicit Tables(const HestonGrid& grid) {
        for (int p = 0; p < grid.points(); ++p) {
            owned.push_back(std::make_unique<Tfreq>(40, 140, 100.0 / 1166));
            refs.push_back(owned.back().get());
        }
    }
    void clear() {
        for (auto& t : owned)
            t->clear();
    }
    std::vector<std::unique_ptr<Tfreq>> owned;
    SweepTables refs;
};

// The one-thread loop as the window's behaviour states it, in extended precision.
void literal_sweep(const HestonModel& p, const HestonGrid& grid, int runs, Tables& tables) {
    static extended A[10002], B[10002];
    for (int run = 0; run < runs; ++run) {
        const int m = static_cast<int>(std::trunc(static_cast<extended>(p.tau) / p.h_step));
        for (int k = 0; k < m; ++k) {
            A[k] = gauss_random();
            B[k] = gauss_random();
        }
        for (int j = 0; j <= grid.last_gamma; ++j)
            for (int i = 0; i <= grid.last_rho; ++i) {
                const extended gamma = j * static_cast<extended>(grid.gamma_step) + grid.gamma_from;
                const extended rho = i * static_cast<extended>(grid.rho_step) + grid.rho_from;
                extended S = p.initial_price;
                extended V = p.initial_variance;
                const extended kappa_star = static_cast<extended>(p.kappa) + p.lambda;
                const extended theta_star = static_cast<extended>(p.kappa) * p.theta / kappa_star;
                for (int k = 0; k < m; ++k) {
                    const extended z = rho * B[k] + std::sqrt(1 - rho * rho) * A[k];
                    const extended sv = std::sqrt(V);
                    S = S + p.rate * S * p.h_step +
                        sv * S * std::sqrt(static_cast<extended>(p.h_step)) * B[k];
                    V = V + kappa_star * (theta_star - V) * p.h_step +
                        gamma * sv * std::sqrt(static_cast<extended>(p.h_step)) * z;
                    if (V < 0)
                        V = 0;
                }
                tables.owned[grid.index(i, j)]->add(static_cast<double>(S));
            }
    }
}

template <class Sweep> void run(benchmark::State& state, int runs, Sweep sweep) {
    const HestonModel model = default_model();
    const HestonGrid grid = default_grid();
    Tables tables(grid);
    double seconds = 0;
    double cpu_seconds = 0;
    for (auto _ : state) {
        tables.clear();
        reset_random_seed_for_tests(0);
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpu_start = std::clock();
        sweep(model, grid, runs, tables);
        cpu_seconds += static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // One sweep of the default 100000 runs, scaled from the runs done: wall time, and the
    // processor time of all threads together (what a shared machine cannot disturb).
    const double scale = static_cast<double>(default_runs) / runs / state.iterations();
    state.counters["default_sweep_s"] = seconds * scale;
    state.counters["default_sweep_cpu_s"] = cpu_seconds * scale;
    // Processor time per Euler step of a grid point (runs x points x m steps per sweep).
    const double steps = static_cast<double>(runs) * grid.points() * steps_per_run(model);
    state.counters["cpu_ns_per_step"] = cpu_seconds / state.iterations() / steps * 1e9;
    state.SetLabel(kernel_path_name(kernel_path()));
}

void BM_OptimisedSweep(benchmark::State& state) {
    run(state, default_runs, [](const HestonModel& m, const HestonGrid& g, int n, Tables& t) {
        parallel_sweep(m, g, n, t.refs);
    });
}

void BM_OptimisedSweepOneThread(benchmark::State& state) {
    run(state, default_runs / 10, [](const HestonModel& m, const HestonGrid& g, int n, Tables& t) {
        parallel_sweep(m, g, n, t.refs, 1);
    });
}

void BM_ReferenceSweep(benchmark::State& state) {
    run(state, 2000, [](const HestonModel& m, const HestonGrid& g, int n, Tables& t) {
        reference_sweep(m, g, n, t.refs);
    });
}

void BM_LiteralExtendedLoop(benchmark::State& state) {
    run(state, 1000, [](const HestonModel& m, const HestonGrid& g, int n, Tables& t) {
        literal_sweep(m, g, n, t);
    });
}
} // namespace

BENCHMARK(BM_OptimisedSweep)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OptimisedSweepOneThread)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReferenceSweep)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_LiteralExtendedLoop)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

BENCHMARK_MAIN();
