#pragma once

#include "models/fdm/model/fdm_solver.h"

#include <optional>
#include <vector>

// How the finite-difference value at S0 approaches Black-Scholes as the grid is refined, for
// the explicit scheme, the fully implicit scheme and Crank-Nicolson side by side.
//
// The grids. Every grid of one chart spans the same prices: the nodes S0 + j dS for
// j = -below..above, with S_max = S0 + above dS the first multiple of dS from S0 at or beyond
// S0 e^(4 sigma sqrt T), and the lower edge as far below S0 (but not below 0). Four standard
// deviations of ln S_T leave the edges where the option is a straight line in S to within far
// less than the grid's error, so the edge rows hold that line: a payoff a + b S near an edge is
// worth b S + a d, d the scheme's own discount of a constant to expiry (the value far in or out
// of the money). The time steps are N = T / dt exactly, so every grid ends at the term T.
//
// The scheme is the theta-scheme of the window (theta_scheme.h) on this band: theta = 0 the
// explicit scheme, 1 fully implicit, 1/2 Crank-Nicolson. The explicit scheme's value at a node is
//
//   V(k, j) = (a_j + b_j) V(k+1, j+1) + (1 / dt - 2 a_j) V(k+1, j) + (a_j - b_j) V(k+1, j-1)
//             ----------------------------------------------------------------------------
//                                         1 / dt + r
//
// with a_j = sigma^2 S_j^2 / (2 dS^2) and b_j = r S_j / (2 dS). A saw-tooth error (+e, -e, +e, ...)
// is multiplied at each step by about 1 - 2 sigma^2 S^2 dt / dS^2, which exceeds 1 in size once
// dt > dS^2 / (sigma^2 S^2): the scheme is stable only for dt <= dS^2 / (sigma^2 S_max^2). Past
// that bound the error grows geometrically from the grid's top down to S0.
//
// The two sweeps:
//   against dS: dS, dS/2, dS/4, ... from the window's dS, each with dt the largest T / N not above
//     half the explicit bound, so that every scheme is stable and the error of all three falls
//     like dS^2 (the time error, of order dt or dt^2, is then of order dS^2 or dS^4);
//   against dt: at the window's dS, dt = T / N for N doubling from about four times the bound
//     to about a hundredth of it. The error against Black-Scholes levels off at the error of the
//     price step; the order in dt is measured on the differences between successive halvings,
//     which the price error does not enter, over the points inside the bound.
//
// Cost. A grid costs (prices) x (steps); the sweeps stop before a grid of more than
// fdm_convergence_grid_limit nodes, and a chart with fewer than two grids is refused.

enum class FdmSweep {
    price_step, // against dS
    time_step,  // against dt
};

constexpr double fdm_convergence_dt_fraction = 0.5; // dt of the dS sweep, of the explicit bound
constexpr double fdm_convergence_band_sigmas = 4;   // the band reaches S0 e^(4 sigma sqrt T)
constexpr int fdm_convergence_price_points = 5;     // dS .. dS / 16
constexpr double fdm_convergence_grid_limit = 2e6;  // nodes (prices x steps) of one grid

// The price band of a grid: nodes S0 + j dS, j = -below..above; edges at j = -below and above.
struct FdmBand {
    double S0 = 100;
    double dS = 5;
    int below = 10;
    int above = 10;
};

// The value at S0 (j = 0) after N steps of dt back from expiry, by the theta-scheme on the band;
// +infinity when the values overflow (the explicit scheme past its bound), in which case the
// stepping stops there. p supplies sigma, i, K, L and the option type.
double fdm_band_value(const FdmParameters& p, double theta, const FdmBand& band, int N, double dt);

// One scheme's points, in ascending x (dS or dt).
struct FdmConvergenceSeries {
    double theta = 0;
    std::vector<double> x;
    std::vector<double> value; // V at S0
    std::vector<double> error; // |V - Black-Scholes|
    // The values overflowed at this x (and would at the larger x after it): the series ends
    // just before it.
    std::optional<double> overflow_at;
    // The observed order p of error ~ x^p (see above for the dt sweep); none with too few points.
    std::optional<double> order;
};

struct FdmConvergence {
    FdmSweep sweep = FdmSweep::price_step;
    double reference = 0; // Black-Scholes at S0, time 0, term T, r = ln(1 + i)
    double r = 0;         // ln(1 + i)
    double S_max = 0;     // the top of every grid's band
    double S_min = 0;     // the bottom of the band of the window's dS
    // The explicit bound dS^2 / (sigma^2 S_max^2) at the window's dS: the dt sweep's mark.
    double stability_bound = 0;
    // explicit (theta 0), implicit (1), Crank-Nicolson (1/2), in that order.
    std::vector<FdmConvergenceSeries> series;
    // Fewer grids than planned: the finest would have been larger than the limit.
    bool cut_short = false;
};

// The thetas of the three series, in the order above.
constexpr double fdm_convergence_thetas[3] = {0, 1, 0.5};
// The series' names: "explicit", "implicit", "Crank–Nicolson" (UTF-8).
const char* fdm_convergence_scheme_name(int series_index);

// The chart's points for p's option, S0, dS, sigma, i, K, L and T (p.dt, the method and American
// exercise do not enter). Throws Exception with the reason when T, sigma, S0 or dS is not a
// positive number, or when even the first two grids would exceed the size limit.
FdmConvergence fdm_convergence(const FdmParameters& p, FdmSweep sweep);
