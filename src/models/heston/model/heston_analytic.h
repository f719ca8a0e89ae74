#pragma once

#include "models/heston/model/heston_model.h"

#include <complex>

// The semi-analytic value of a European option in the Heston (1993) model, the limit that the
// Monte Carlo sweep approaches as its step h shrinks and its run count grows.
//
// Dynamics under the pricing measure, without dividends:
//   dS = r S dt + sqrt(v) S dW1,
//   dv = kappa (theta - v) dt + sigma sqrt(v) dW2,   dW1 dW2 = rho dt.
//
// With x = ln(S0 / K) and psi(xi) = E[exp(xi ln(S_T / S0))] (so psi(iu) is the characteristic
// function of the log return and psi(1) = e^(rT)), the two probabilities of the Heston formula
// are the Gil-Pelaez inversions
//   P2 = Q(S_T > K)   = 1/2 + 1/pi int_0^inf Im[e^(iux) psi(iu)] / u du,
//   P1 = Q_S(S_T > K) = 1/2 + 1/pi int_0^inf Im[e^(iux) psi(iu + 1)] e^(-rT) / u du
// (Q_S the measure with the share as numeraire), and
//   call = S0 P1 - K e^(-rT) P2,    put = K e^(-rT) (1 - P2) - S0 (1 - P1).
//
// psi is taken in the form of Albrecher, Mayer, Schoutens and Tistaert (2007, "The little
// Heston trap"), which with principal square roots and logarithms has no branch-cut jumps:
//   a = kappa - rho sigma xi,   b = xi - xi^2,   d = sqrt(a^2 + sigma^2 b),
//   g = (a - d) / (a + d),      e = exp(-d T),
//   D = (a - d) / sigma^2 (1 - e) / (1 - g e),
//   C = xi r T + kappa theta / sigma^2 ((a - d) T - 2 ln((1 - g e) / (1 - g))),
//   ln psi = C + D v0.
// Where a - d would cancel (small sigma), it is formed as a - d = -sigma^2 b / (a + d) and
// sigma^2 is divided out, so the same expression holds at sigma = 0, where psi becomes the
// log-normal one of Black-Scholes with the integrated variance of the deterministic path
//   W = theta T + (v0 - theta) (1 - e^(-kappa T)) / kappa.
//
// The Black-Scholes law with the same mean integrated variance W serves as a control variate:
// with psi_BS(xi) = exp(xi r T - (xi - xi^2) W / 2) and d1,2 = (x + rT +- W / 2) / sqrt(W),
//   P2 = N(d2) + 1/pi int_0^inf Im[e^(iux) (psi(iu) - psi_BS(iu))] / u du,
// and likewise P1 = N(d1) + ... with psi(iu + 1) e^(-rT), so the integrals only carry what
// stochastic volatility changes (and vanish at sigma = 0). They are taken together by adaptive
// Gauss-Kronrod (7-15 points, QUADPACK's error estimate) on the mapped interval
// u = s t / (1 - t), t in [0, 1), s = 1 / sqrt(W), bisecting the piece with the largest error
// until the option value and the probability are each within 1e-8 relative (or 1e-12 absolute,
// in units of max(S0, K) for the value) of their estimates, or 500 pieces are in use.
//
// Where the law of S_T is close to degenerate the characteristic function decays too slowly
// for that (|rho| = 1 with a large sigma, v0 = 0 with a short term, theta = 0 with a large
// sigma). The option out of the money is then taken again on a contour shifted off the real
// line, Re xi = a with a < 0 for a put's tail and a > 0 for a call's, a chosen where the
// moments stay finite to minimise the Chernoff bound e^(-a k) psi(a) of the tail (k = ln(K / S0)),
// and the other option by parity: far out of the money the integrand is then as small as the
// option everywhere. If that does not settle either, the result says it has not converged and
// gives the smaller error estimates of the two.
struct HestonParams {
    double spot = 0;     // S0 > 0
    double variance = 0; // v0 >= 0, initial variance
    double rate = 0;     // r, continuously compounded, per year
    double kappa = 0;    // > 0, speed of mean reversion of v, per year
    double theta = 0;    // >= 0, long-run variance
    double sigma = 0;    // >= 0, volatility of the variance
    double rho = 0;      // in [-1, 1], correlation of dW1 and dW2
    double maturity = 0; // T >= 0, years
};

enum class HestonOption { call, put };

struct HestonValue {
    double value = 0;       // call or put value at time 0, clamped at 0 from below
    double prob_itm = 0;    // Q(S_T > K) for a call (P2), Q(S_T < K) = 1 - P2 for a put
    double value_error = 0; // estimated absolute quadrature error of `value`
    double prob_error = 0;  // estimated absolute quadrature error of `prob_itm`
    bool converged = true;  // both errors within the tolerance before the interval limit
    bool value_converged = true;
    bool prob_converged = true;
};

// Where the integration runs: on the real line, then (if that does not settle) on the shifted
// contour; or on one of them only, which tests use to check each against known values.
enum class HestonContour { real_line_first, real_line_only, shifted_only };

// How far the integration may go: the number of pieces of [0, 1) it may bisect into on each
// contour (at least the 4 it starts from), and the contours it may take. Tests narrow them to
// see what an unsettled integral gives.
struct HestonQuadrature {
    int max_pieces = 500;
    HestonContour contour = HestonContour::real_line_first;
};

// The standard parameters of the sweep's model at one grid point (rho, gamma). The sweep steps
// the variance with kappa* = kappa + lambda and theta* = kappa theta / (kappa + lambda) (the
// market price of volatility risk lambda enters only there), so:
//   S0 = initial_price, v0 = initial_variance, r = rate,
//   kappa = kappa + lambda, theta = kappa theta / (kappa + lambda),
//   sigma = |gamma|, rho = rho for gamma >= 0 and -rho for gamma < 0 (gamma z = |gamma| (-z)),
//   T = tau.
// T is the term tau, the limit of the simulated horizon m h = trunc(tau / h) h as h -> 0; the
// sweep discounts with tau as well. kappa + lambda <= 0 or kappa theta < 0 throws Exception
// with a text naming the fields.
HestonParams heston_params(const HestonModel& model, double rho, double gamma);

// Value and probability of ending in the money of a European option with strike K. Throws
// Exception with a text naming the offending field when a parameter is out of its range or not
// a finite number (S0 <= 0, K <= 0, v0 < 0, kappa <= 0, theta < 0, sigma < 0, |rho| > 1,
// T < 0); EInvalidOp if the integration gives no finite number. With T = 0, or with v0 = 0 and
// kappa theta = 0 (no variance ever), the price path is deterministic: the value is that of the
// forward's payoff and the probability 1, 0 or 1/2 at the money.
HestonValue heston_value(const HestonParams& p, double strike, HestonOption type,
                         const HestonQuadrature& quadrature = {});

// heston_value at grid point (i, j) of the sweep: rho = grid.rho(i), gamma = grid.gamma(j).
HestonValue heston_value_at(const HestonModel& model, const HestonGrid& grid, int i, int j,
                            double strike, HestonOption type,
                            const HestonQuadrature& quadrature = {});

// ln psi(xi), the logarithm of E[exp(xi ln(S_T / S0))], for complex xi (xi = iu for the
// characteristic function at u). Parameters are not checked.
std::complex<double> heston_log_cf(const HestonParams& p, std::complex<double> xi);
