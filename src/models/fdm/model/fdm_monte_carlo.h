#pragma once

#include "models/fdm/model/fdm_solver.h"

#include <cstdint>

// Monte Carlo values at the nodes of the explicit scheme's triangle. Under the risk-neutral law
// the share price tau = (N - k) dt before the grid's last time is S G with
//
//   G = exp((r - sigma^2 / 2) tau + sigma sqrt(tau) Z),   Z standard normal,
//
// so the value at node (k, j) is e^(-r tau) E[payoff(S_j G)], estimated by the mean over `runs`
// samples of G and reported with its standard error e^(-r tau) s / sqrt(runs), s the samples'
// standard deviation. Every node of a time column uses the same samples (common random numbers),
// so the differences between neighbouring nodes are smooth: the delta and gamma shown are the
// grid's central differences over S +- dS of those estimates, at the node's own time. The expiry
// column is the payoff itself, with standard error 0 and no delta or gamma.
//
// Random numbers. Each evaluation draws from a private copy of the program's generator (the same
// linear congruential step) started from fdm_monte_carlo_seed, so every repaint, zoom or pan of
// the window shows the same estimates and the program-wide sequence is left where it was. The
// columns take their samples in the order the grid is visited, k = N - 1 down to 0, `runs`
// normal deviates each; a deviate is the program's Box-Muller deviate (two uniforms s / 2^32,
// sqrt(-2 ln u1) cos(2 pi' u2), pi' = 3.141592654) evaluated in double precision.
//
// Cost. For each column the samples are sorted into the price intervals between the column's
// nodes, so that a node's sums are prefix sums: O(runs + nodes) per column instead of
// O(runs x nodes).

constexpr int fdm_min_runs = 2;
constexpr int fdm_max_runs = 100000;
constexpr std::uint32_t fdm_monte_carlo_seed = 0;

// The number of runs outside fdm_min_runs..fdm_max_runs.
class ERunsRange : public Exception {
  public:
    ERunsRange();
};

// Visits the nodes in the order of solve_explicit, each with its standard error. The same
// refusals and faults as the explicit scheme (dS = 0 stops at the first delta); runs out of range
// throws ERunsRange and American exercise a refusal, before any node.
void solve_monte_carlo(const FdmParameters& p, const FdmVisitor& visit);

// The estimates at the root (0, S0) from the same samples as solve_monte_carlo's, each with its
// standard error from the per-sample values: the value, and the delta and gamma as central
// differences over S0 +- dS. With no time step (N = 0) the root is the payoff and has no delta
// or gamma.
struct FdmMonteCarloRoot {
    double value = 0;
    double value_error = 0;
    bool has_greeks = false;
    double delta = 0;
    double delta_error = 0;
    double gamma = 0;
    double gamma_error = 0;
};
FdmMonteCarloRoot monte_carlo_root(const FdmParameters& p);
