/*
 * Values an option on a triangle of time and price nodes by stepping back from the payoff at
 * expiry, and holds the rules the other schemes share: step count, rate conversion, payoff,
 * American refusals and the exercise decision. solve_grid picks the scheme, and the explicit one
 * is worked out here. It checks the parameters first, fills the last column from the payoff and
 * each earlier column from the one after it, and hands a node to the visitor once its value is
 * stored.
 */
#include "models/fdm/model/fdm_solver.h"

#include "models/fdm/model/fdm_monte_carlo.h"
#include "models/fdm/model/theta_scheme.h"

#include "numeric/checked_math.h"
#include "numeric/fp_checks.h"
#include "numeric/rounding.h"

#include <string>

ETooManySteps::ETooManySteps(int steps)
    : Exception("At most 100 time steps: T / dt gives " + std::to_string(steps)) {}

extended continuous_rate(extended i) {
    int status = 0;
    return ln_checked(i + 1, status); // 0 on failure
}

// The defaults T = 0.25 and dt = 0.025 give 10. T and dt of opposite sign can give a negative
// count, which the solvers take as nothing to visit.
int time_step_count(extended T, extended dt) {
    return round_to_int(checked_div(T, dt));
}

int grid_step_count(const FdmParameters& p) {
    const int N = time_step_count(p.T, p.dt);
    if (N > fdm_max_steps)
        throw ETooManySteps(N);
    return N;
}

BlackScholesOption black_scholes_option(FdmOptionType type) {
    switch (type) {
    case FdmOptionType::Put:
        return BlackScholesOption::put;
    case FdmOptionType::BinaryAbove:
        return BlackScholesOption::binary_above;
    case FdmOptionType::BinaryRange:
        return BlackScholesOption::binary_band;
    default:
        return BlackScholesOption::call;
    }
}

extended fdm_payoff(FdmOptionType type, extended S, extended K, extended L) {
    switch (type) {
    case FdmOptionType::Call:
        return max_real(S - K, 0);
    case FdmOptionType::Put:
        return max_real(K - S, 0);
    case FdmOptionType::BinaryAbove:
        return S >= K ? 1 : 0;
    case FdmOptionType::BinaryRange:
        // Both ends are included: with K = 100, L = 101 and prices 95, 100, 105 only the node at
        // 100 pays. L < K pays nowhere.
        return K <= S && S <= L ? 1 : 0;
    }
    return 0;
}

void check_american(const FdmParameters& p) {
    if (!p.american)
        return;
    if (p.type != FdmOptionType::Call && p.type != FdmOptionType::Put)
        throw Exception("American exercise is valued for calls and puts only");
    if (p.method == FdmMethod::MonteCarlo)
        throw Exception("American exercise needs a grid: Monte Carlo samples the price at expiry");
}

extended exercise_or_hold(extended hold, extended payoff, bool& exercised) {
    // A tie keeps the holding value and leaves the node unmarked; hold = 4.8 against payoff = 5
    // returns 5 and marks it.
    exercised = payoff > hold && payoff > 0;
    return payoff > hold ? payoff : hold;
}

void solve_grid(const FdmParameters& p, const FdmVisitor& visit) {
    switch (p.method) {
    case FdmMethod::Implicit:
        solve_theta(p, visit);
        return;
    case FdmMethod::MonteCarlo:
        solve_monte_carlo(p, visit);
        return;
    default:
        solve_explicit(p, visit);
    }
}

const char* method_name(FdmMethod method) {
    switch (method) {
    case FdmMethod::Implicit:
        return "Implicit finite difference";
    case FdmMethod::MonteCarlo:
        return "Monte carlo";
    default:
        return "Explicit finite difference";
    }
}

namespace {
constexpr int columns = 2 * fdm_max_steps + 1;

// V(k, j) for k = 0..100 and j = -100..100, held for one evaluation only.
struct ValueGrid {
    double cell[fdm_max_steps + 1][columns];
    double& at(int k, int j) { return cell[k][j + fdm_max_steps]; }
};
} // namespace

void solve_explicit(const FdmParameters& p, const FdmVisitor& visit) {
    check_american(p);
    const extended r = continuous_rate(p.i);
    const int N = grid_step_count(p);
    if (N < 0)
        return;

    // Starts uninitialised: a node with |j| <= k reads only j - 1..j + 1 of column k + 1, and the
    // pass before has written all of those.
    ValueGrid grid;
    const extended dt = p.dt;
    const extended dS = p.dS;
    const extended half_variance = static_cast<extended>(p.sigma) * p.sigma * 0.5;

    for (int k = N; k >= 0; --k) {
        const double t = checked_double(k * dt);
        for (int j = k; j >= -k; --j) {
            const extended S = j * dS + p.S0;
            FdmNode node{k, j, t, checked_double(S), 0, false, 0, 0};
            if (k == N) {
                node.value = checked_double(fdm_payoff(p.type, S, p.K, p.L));
            } else {
                // For the default call at k = 9, j = 0 the later values are 5, 0, 0, so D = 0.5, G
                // = 0.2 and V = (40 + 0 + 2.44) / 40.049 = 1.06.
                const extended up = grid.at(k + 1, j + 1);
                const extended mid = grid.at(k + 1, j);
                const extended down = grid.at(k + 1, j - 1);
                const extended D = checked_div(up - down, 2 * dS);
                const extended G = checked_div(up - 2 * mid + down, dS * dS);
                // dt != 0 here: T / dt has been formed.
                extended V =
                    checked_div(S * S * half_variance * G + (mid / dt + r * S * D), 1 / dt + r);
                if (p.american)
                    V = exercise_or_hold(V, fdm_payoff(p.type, S, p.K, p.L), node.exercised);
                node.has_greeks = true;
                node.delta = checked_double(D);
                node.gamma = checked_double(G);
                node.value = checked_double(V);
            }
            // Stored after the exercise decision, so that early exercise at this node also raises
            // the holding values of earlier columns.
            grid.at(k, j) = node.value;
            visit(node);
        }
    }
}
