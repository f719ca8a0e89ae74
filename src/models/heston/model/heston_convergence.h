#pragma once

#include "models/heston/model/heston_analytic.h"
#include "models/heston/model/heston_model.h"
#include "models/heston/model/mc_standard_error.h"

#include <cstdint>
#include <vector>

// How the Monte Carlo value of an option at one grid point of the Heston sweep approaches the
// semi-analytic value: against the number of runs, and against the Euler step h.
//
// The point is simulated on its own, with the sweep's random numbers: run r draws its m pairs
// of deviates (A_k, B_k) from the program's generator 4 m r draws after the seed the sweep
// starts from (two uniforms a deviate), and steps the same Euler scheme with the same
// operations in the same order. So its final prices are the sweep's at that point to the last
// bit, and with the sweep's table the estimate over all n runs is the one the window shows.
//
// The chart's finer steps h / 2, h / 4, h / 8 refine each increment of the coarser step by the
// Brownian bridge: an increment dW over a step of length s (dW = sqrt(s) Z) splits into
//   dW1 = dW / 2 + sqrt(s) / 2 Y,   dW2 = dW / 2 - sqrt(s) / 2 Y,   Y ~ N(0, 1) independent,
// so dW1 and dW2 are independent N(0, s / 2) and sum to dW. Every level thus has the law of
// independent Gaussian increments, the coarser steps are the finer ones summed in pairs
// (common random numbers), and the step h keeps the sweep's own increments. The extra deviates
// Y come from the generator past the sweep's stretch: from 4 m n draws after its seed, 28 m a
// run (14 m deviates: m and 2 m and 4 m for A and for B at the three finer levels).
//
// Each level simulates the same horizon m h as the sweep; the value is discounted over tau.
struct HestonPoint {
    HestonModel model;
    double rho = 0;   // as the sweep forms it: i rho_step + rho_from
    double gamma = 0; // j gamma_step + gamma_from
    double strike = 0;
    HestonOption type = HestonOption::call;
    int runs = 0;           // n
    std::uint32_t seed = 0; // the generator's seed where the sweep's first run starts
    // The range and bins of the sweep's table at this point, when it has one: the prices are
    // then binned as it bins them and the estimate is the table's over all runs (prices inside
    // the range at their bin centres, those outside at their own values). Without a table, or
    // with the strike outside the range, every price counts at its own value.
    bool binned = false;
    double lo = 0;
    double hi = 0;
    double bin_width = 0;

    bool operator==(const HestonPoint&) const = default;
};

// Checks the point before anything is simulated; throws Exception with a text naming the box
// (or EInvalidOp / EZeroDivide as the sweep would raise them).
void check_heston_point(const HestonPoint& p);

// The run counts at which the runs chart shows the estimate: from 1000 (from n / 10 when n is
// below 10000, at least 2) to n, eight to a decade, n always the last.
std::vector<int> runs_checkpoints(int n);

// The value after the first k runs, for each k of runs_checkpoints(n).
struct RunsConvergence {
    std::vector<int> runs;
    std::vector<McEstimate> estimates;
};

// The steps h / 2^j, j = 0..3, over the first `runs` runs, with the estimate at each step and,
// from the same runs, the differences between successive steps with their standard errors
// (paired: the steps share their random numbers, so the difference is far more precise than
// either value).
struct StepConvergence {
    int runs = 0;
    std::vector<double> h;
    std::vector<McEstimate> estimates;
    std::vector<double> difference;       // value(h_j) - value(h_{j+1})
    std::vector<double> difference_error; // its standard error
};

constexpr int step_levels = 4;

// threads = 0 uses every core. Non-finite prices throw EInvalidOp or EOverflow.
RunsConvergence heston_runs_convergence(const HestonPoint& p, int threads = 0);
StepConvergence heston_step_convergence(const HestonPoint& p, int runs, int threads = 0);

// The same charts from final prices simulated before (by heston_point_prices for this point's
// paths), for a window that keeps them while only the strike, the option or the bins change:
// prices[r] of run r for the runs chart, prices[level][r] for the step chart.
RunsConvergence runs_convergence_of(const HestonPoint& p, const std::vector<double>& prices);
StepConvergence step_convergence_of(const HestonPoint& p,
                                    const std::vector<std::vector<double>>& prices);
// Whether two points simulate the same paths: the same model, rho, gamma, runs and seed.
bool same_paths(const HestonPoint& a, const HestonPoint& b);

// The final prices of runs 0..runs-1 at step h / 2^level for level = 0..levels-1 (level 0
// equal to the sweep's), prices[level][run].
std::vector<std::vector<double>> heston_point_prices(const HestonPoint& p, int runs, int levels,
                                                     int threads = 0);
