#pragma once

#include <vector>

class Tfreq;

// The Heston model under the risk-adjusted measure, stepped by Euler with the variance cut at 0:
//   S := S + r S h + sqrt(V) S sqrt(h) B
//   V := V + kappa* (theta* - V) h + gamma sqrt(V) sqrt(h) (rho B + sqrt(1 - rho^2) A)
//   V := max(V, 0)
// with A, B independent standard normal deviates, kappa* = kappa + lambda and
// theta* = kappa theta / (kappa + lambda); both updates use the variance before the step.
struct HestonModel {
    double initial_variance = 0; // V0
    double initial_price = 0;    // S0
    double rate = 0;             // r, per year, continuously compounded
    double lambda = 0;           // market price of volatility risk
    double kappa = 0;            // rate of mean reversion of the variance, per year
    double theta = 0;            // long-run variance
    double h_step = 0;           // Euler step h, years
    double tau = 0;              // term, years; m = trunc(tau / h) steps are simulated

    bool operator==(const HestonModel&) const = default;
};

// The grid of correlations rho_i = i rho_step + rho_from, i = 0..last_rho, and volatilities of
// volatility gamma_j = j gamma_step + gamma_from, j = 0..last_gamma. A negative last index
// leaves that axis without points.
struct HestonGrid {
    double rho_from = 0;
    double rho_step = 0;
    double gamma_from = 0;
    double gamma_step = 0;
    int last_rho = -1;
    int last_gamma = -1;

    double rho(int i) const { return i * rho_step + rho_from; }
    double gamma(int j) const { return j * gamma_step + gamma_from; }
    bool empty() const { return last_rho < 0 || last_gamma < 0; }
    int points() const { return empty() ? 0 : (last_rho + 1) * (last_gamma + 1); }
    // Points are visited gamma-major: all rho of gamma_0, then all rho of gamma_1, ...
    int index(int i, int j) const { return j * (last_rho + 1) + i; }
};

// One table per grid point, at grid.index(i, j).
using SweepTables = std::vector<Tfreq*>;

// The constants of one Euler step, shared by every grid point. The step is evaluated as
//   S' = S + (r h) S + sqrt(V) S (sqrt(h) B)
//   V' = V + (kappa* h) (theta* - V) + sqrt(V) (g1 (sqrt(h) B) + g2 (sqrt(h) A)),
//   g1 = gamma rho, g2 = gamma sqrt(1 - rho^2),
// with the bracketed products formed once (per sweep, per grid point, per step of a run), the
// same association in the reference loop and in the vectorised one, so that they round alike.
struct EulerConstants {
    double rate_h;     // r h
    double sqrt_h;     // sqrt(h)
    double kappa_h;    // kappa* h
    double theta_star; // theta*
};

// m = trunc(tau / h); h = 0 throws EZeroDivide (EInvalidOp when tau = 0 too).
int steps_per_run(const HestonModel& model);
// kappa* and theta*; kappa + lambda = 0 throws EZeroDivide (EInvalidOp when kappa theta = 0).
EulerConstants euler_constants(const HestonModel& model);

// The plain one-thread sweep in double precision, kept as the reference that the optimised
// sweep must equal count for count. Each run draws its m pairs (A_k, B_k) from the program's
// random source, A first, then steps every grid point with them and adds its final price to
// its table. A fault stops it where it happens: a square root of a negative number
// (|rho| > 1, V0 < 0) or a non-finite price or variance throws EInvalidOp or EOverflow, and
// the points done before keep their counts.
void reference_run(const HestonModel& model, const HestonGrid& grid, const SweepTables& tables);
void reference_sweep(const HestonModel& model, const HestonGrid& grid, int runs,
                     const SweepTables& tables);
