/*
 * Steps price and variance by an Euler scheme and adds one final price per run to the table of
 * each grid point. A run draws its deviates once and reuses them at every point, so points differ
 * through rho and gamma, not through noise. Results depend on the order of the draws.
 */
#include "models/heston/model/heston_model.h"

#include "models/heston/model/freq_table.h"
#include "numeric/errors.h"
#include "numeric/extended.h"
#include "numeric/fp_checks.h"
#include "numeric/random.h"

#include <algorithm>
#include <cmath>
#include <limits>

int steps_per_run(const HestonModel& model) {
    // Any m <= 0 means no step at all; the window refuses more than 10001 before it gets here.
    const extended m = std::trunc(checked_div(model.tau, model.h_step));
    // A part step is dropped: tau = 0.25 with h = 0.00274 gives 91.24, so 91 steps.
    return static_cast<int>(std::clamp<extended>(m, -1, std::numeric_limits<int>::max()));
}

EulerConstants euler_constants(const HestonModel& model) {
    // Folds the drift kappa (theta - V) - lambda V into kappa_star (theta_star - V); 1.5, 0.01 and
    // 0.04 give theta_star = 0.06 / 1.51, about 0.0397.
    const double kappa_star = model.kappa + model.lambda;
    const double theta_star =
        static_cast<double>(checked_div(model.kappa * model.theta, kappa_star));
    return {model.rate * model.h_step, std::sqrt(model.h_step), kappa_star * model.h_step,
            theta_star};
}

namespace {
double finite_or_throw(double x) {
    if (std::isnan(x))
        throw EInvalidOp();
    if (std::isinf(x))
        throw EOverflow();
    return x;
}
} // namespace

void reference_run(const HestonModel& model, const HestonGrid& grid, const SweepTables& tables) {
    const int m = steps_per_run(model);
    static thread_local std::vector<double> A, B;
    A.resize(m > 0 ? m : 0);
    B.resize(A.size());
    for (int k = 0; k < m; ++k) {
        // A and B alternate in the generator's stream; heston_convergence.cpp unpacks its pairs in
        // this order.
        A[k] = gauss_random();
        B[k] = gauss_random();
    }
    for (int j = 0; j <= grid.last_gamma; ++j) {
        for (int i = 0; i <= grid.last_rho; ++i) {
            double S = model.initial_price;
            double V = model.initial_variance;
            const EulerConstants c = euler_constants(model);
            const double rho = grid.rho(i);
            const double gamma = grid.gamma(j);
            for (int k = 0; k < m; ++k) {
                // V can be negative here only from the initial variance, as later steps floor it
                // at 0.
                if (1 - rho * rho < 0 || V < 0)
                    throw EInvalidOp();
                const double gamma_rho = gamma * rho;
                const double gamma_rho_c = gamma * std::sqrt(1 - rho * rho);
                const double sqrt_h_A = c.sqrt_h * A[k];
                const double sqrt_h_B = c.sqrt_h * B[k];
                const double sv = std::sqrt(V);
                const double S_next = S + c.rate_h * S + sv * S * sqrt_h_B;
                // Sharing B with the price gives the two increments correlation rho; both updates
                // read the old S and V.
                const double V_next = V + c.kappa_h * (c.theta_star - V) +
                                      sv * (gamma_rho * sqrt_h_B + gamma_rho_c * sqrt_h_A);
                S = finite_or_throw(S_next);
                V = finite_or_throw(V_next);
                if (V < 0)
                    V = 0;
            }
            tables[grid.index(i, j)]->add(S);
        }
    }
}

void reference_sweep(const HestonModel& model, const HestonGrid& grid, int runs,
                     const SweepTables& tables) {
    for (int run = 0; run < runs; ++run)
        reference_run(model, grid, tables);
}
