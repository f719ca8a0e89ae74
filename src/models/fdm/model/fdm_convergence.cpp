#include "models/fdm/model/fdm_convergence.h"

#include "numeric/black_scholes.h"
#include "numeric/convergence_order.h"
#include "numeric/errors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace {

// Values beyond this are taken as overflowed: the next step could leave the double range.
constexpr double overflow_limit = 1e300;
constexpr double infinity = std::numeric_limits<double>::infinity();

// The slope in S of the payoff near S (binaries are flat away from their strikes).
double payoff_slope(FdmOptionType type, double S, double K) {
    if (type == FdmOptionType::Call)
        return S > K ? 1 : 0;
    if (type == FdmOptionType::Put)
        return S < K ? -1 : 0;
    return 0;
}

std::string number(double x) {
    std::ostringstream out;
    out.precision(6);
    out << x;
    return out.str();
}

// Positive and finite.
bool positive(double x) {
    return std::isfinite(x) && x > 0;
}

} // namespace

const char* fdm_convergence_scheme_name(int series_index) {
    switch (series_index) {
    case 1:
        return "implicit";
    case 2:
        return "Crank\u2013Nicolson";
    default:
        return "explicit";
    }
}

double fdm_band_value(const FdmParameters& p, double theta, const FdmBand& band, int N, double dt) {
    const int rows = band.below + band.above + 1;
    const int last = rows - 1;
    const double r = static_cast<double>(continuous_rate(p.i));
    const double dS = band.dS;
    std::vector<double> price(rows), payoff(rows), next(rows), now(rows);
    for (int i = 0; i < rows; ++i) {
        price[i] = band.S0 + (i - band.below) * dS;
        payoff[i] = static_cast<double>(fdm_payoff(p.type, price[i], p.K, p.L));
        next[i] = payoff[i];
    }
    if (N <= 0 || rows < 3)
        return next[band.below];

    // The rows' coefficients: the difference operator A V = a (V+ - 2V + V-) + b (V+ - V-)
    // weighted theta at the unknown earlier step and 1 - theta at the known later one, and the
    // discount r V weighted psi = max(theta, 1 - theta) at the earlier step.
    const double explicit_weight = 1 - theta;
    const double psi = std::max(theta, explicit_weight);
    const double inverse_dt = 1 / dt;
    const double half_variance = 0.5 * p.sigma * p.sigma;
    std::vector<double> lower(rows), diagonal(rows), upper(rows);
    std::vector<double> c_up(rows), c_mid(rows), c_down(rows);
    for (int i = 1; i < last; ++i) {
        const double a = half_variance * price[i] * price[i] / (dS * dS);
        const double b = r * price[i] / (2 * dS);
        lower[i] = -theta * (a - b);
        upper[i] = -theta * (a + b);
        diagonal[i] = inverse_dt + psi * r + 2 * theta * a;
        c_up[i] = explicit_weight * (a + b);
        c_mid[i] = inverse_dt - explicit_weight * 2 * a - (1 - psi) * r;
        c_down[i] = explicit_weight * (a - b);
    }
    const bool explicit_scheme = theta == 0;
    if (explicit_scheme) {
        // The diagonal is 1 / dt + r on every row: divide the right side's weights once.
        for (int i = 1; i < last; ++i) {
            c_up[i] /= diagonal[i];
            c_mid[i] /= diagonal[i];
            c_down[i] /= diagonal[i];
        }
    }
    // Elimination of the sub-diagonal, done once: the matrix is the same at every step.
    std::vector<double> multiplier(rows), inverse_pivot(rows), rhs(rows);
    if (!explicit_scheme) {
        inverse_pivot[1] = 1 / diagonal[1];
        for (int i = 2; i < last; ++i) {
            multiplier[i] = lower[i] * inverse_pivot[i - 1];
            inverse_pivot[i] = 1 / (diagonal[i] - multiplier[i] * upper[i - 1]);
        }
    }

    const double step_discount = (inverse_dt - (1 - psi) * r) / (inverse_dt + psi * r);
    double discount = 1;
    const double edge_slope[2] = {payoff_slope(p.type, price[0], p.K),
                                  payoff_slope(p.type, price[last], p.K)};
    for (int k = N - 1; k >= 0; --k) {
        discount *= step_discount;
        for (int e = 0; e < 2; ++e) {
            const int i = e == 0 ? 0 : last;
            const double b = edge_slope[e];
            now[i] = b * price[i] + (payoff[i] - b * price[i]) * discount;
        }
        bool overflow = false;
        if (explicit_scheme) {
            for (int i = 1; i < last; ++i) {
                const double v =
                    c_up[i] * next[i + 1] + c_mid[i] * next[i] + c_down[i] * next[i - 1];
                overflow |= !(std::abs(v) <= overflow_limit);
                now[i] = v;
            }
        } else {
            auto f = [&](int i) {
                return c_up[i] * next[i + 1] + c_mid[i] * next[i] + c_down[i] * next[i - 1];
            };
            rhs[1] = f(1) - lower[1] * now[0];
            for (int i = 2; i < last; ++i)
                rhs[i] = f(i) - multiplier[i] * rhs[i - 1];
            // The upper edge enters the last interior row only.
            rhs[last - 1] -= upper[last - 1] * now[last];
            double above = 0; // the value just solved, one row up
            for (int i = last - 1; i >= 1; --i) {
                const double v =
                    (rhs[i] - (i == last - 1 ? 0 : upper[i] * above)) * inverse_pivot[i];
                overflow |= !(std::abs(v) <= overflow_limit);
                now[i] = v;
                above = v;
            }
        }
        if (overflow)
            return infinity;
        std::swap(now, next);
    }
    return next[band.below];
}

namespace {

struct Grid {
    double x; // dS or dt, the chart's axis
    FdmBand band;
    int N;
    double dt;
};

double nodes(const FdmBand& band, int N) {
    return (static_cast<double>(band.below) + band.above + 1) * N;
}

// The band of step dS reaching S_max = S0 + above dS above S0 and as far below (not below 0).
FdmBand band_of(double S0, double dS, int above) {
    FdmBand band;
    band.S0 = S0;
    band.dS = dS;
    band.above = above;
    band.below = static_cast<int>(std::min<double>(above, std::floor(S0 / dS)));
    return band;
}

std::string too_fine(const FdmBand& band, long long N) {
    return "dS = " + number(band.dS) + " is too fine for the convergence chart: its grids need " +
           std::to_string(N) + " time steps on " +
           std::to_string(static_cast<long long>(band.below) + band.above + 1) +
           " prices (at most " +
           std::to_string(static_cast<long long>(fdm_convergence_grid_limit)) + " nodes a grid)";
}

} // namespace

FdmConvergence fdm_convergence(const FdmParameters& p, FdmSweep sweep) {
    if (!positive(p.T))
        throw Exception("The convergence chart needs a term T > 0");
    if (!positive(p.sigma))
        throw Exception("The convergence chart needs a volatility \u03c3 > 0");
    if (!positive(p.S0))
        throw Exception("The convergence chart needs a share price S_0 > 0");
    if (!positive(p.dS))
        throw Exception("The convergence chart needs a price step dS > 0");
    if (!std::isfinite(p.i) || !std::isfinite(p.K) || !std::isfinite(p.L))
        throw Exception("The convergence chart needs finite i, K and K2");

    FdmConvergence out;
    out.sweep = sweep;
    out.r = static_cast<double>(continuous_rate(p.i));
    BlackScholesInputs in;
    in.S = p.S0;
    in.K = p.K;
    in.L = p.L;
    in.T = p.T;
    in.r = out.r;
    in.sigma = p.sigma;
    out.reference = static_cast<double>(black_scholes(black_scholes_option(p.type), in).value);

    // The top of the band: the first multiple of dS at or beyond S0 e^(4 sigma sqrt T).
    const double reach = p.S0 * std::expm1(fdm_convergence_band_sigmas * p.sigma * std::sqrt(p.T));
    const double steps_above = std::max(1.0, std::ceil(reach / p.dS));
    if (!(steps_above * p.dS <= 1e15) || steps_above > 1e6)
        throw Exception("dS = " + number(p.dS) +
                        " is too fine for the convergence chart: the grid would need over a "
                        "million prices");
    const int above = static_cast<int>(steps_above);
    out.S_max = p.S0 + above * p.dS;
    out.S_min = p.S0 - band_of(p.S0, p.dS, above).below * p.dS;
    const double sigma_S_max = p.sigma * out.S_max;
    out.stability_bound = p.dS * p.dS / (sigma_S_max * sigma_S_max);

    // The grids, finest last, each no larger than the limit.
    std::vector<Grid> grids;
    std::string refusal;
    auto add_grid = [&](double x, const FdmBand& band, double steps) {
        if (!(steps <= 1e9) || nodes(band, 1) * steps > fdm_convergence_grid_limit) {
            if (refusal.empty())
                refusal = too_fine(band, static_cast<long long>(std::min(steps, 1e9)));
            return false;
        }
        const int N = static_cast<int>(steps);
        grids.push_back(Grid{x, band, N, p.T / N});
        return true;
    };
    if (sweep == FdmSweep::price_step) {
        for (int h = 0; h < fdm_convergence_price_points; ++h) {
            const double scale = std::ldexp(1.0, h);
            const double dS = p.dS / scale;
            const FdmBand band = band_of(p.S0, dS, above << h);
            const double bound = out.stability_bound / (scale * scale);
            const double steps = std::ceil(p.T / (fdm_convergence_dt_fraction * bound));
            if (!add_grid(dS, band, steps)) {
                out.cut_short = true;
                break;
            }
        }
    } else {
        const FdmBand band = band_of(p.S0, p.dS, above);
        const double bound_steps = p.T / out.stability_bound; // N at the bound
        // At least eight points, also when the whole term is shorter than one step at the bound.
        for (double steps = std::max(1.0, std::floor(bound_steps / 4));
             steps <= 128 * bound_steps || grids.size() < 8; steps *= 2)
            if (!add_grid(p.T / steps, band, steps)) {
                out.cut_short = true;
                break;
            }
    }
    if (grids.size() < 2)
        throw Exception(refusal.empty() ? std::string("The convergence chart needs two grids")
                                        : refusal);
    // Ascending x: the finest grid first.
    std::reverse(grids.begin(), grids.end());

    for (int s = 0; s < 3; ++s) {
        FdmConvergenceSeries series;
        series.theta = fdm_convergence_thetas[s];
        for (const Grid& g : grids) {
            const double v = fdm_band_value(p, series.theta, g.band, g.N, g.dt);
            if (!std::isfinite(v)) {
                series.overflow_at = g.x;
                break;
            }
            series.x.push_back(g.x);
            series.value.push_back(v);
            series.error.push_back(std::abs(v - out.reference));
        }
        if (sweep == FdmSweep::price_step) {
            series.order = observed_order(series.x, series.error);
        } else {
            // Differences of successive halvings inside the bound, each at the larger dt.
            std::vector<double> x, difference;
            for (std::size_t m = 1; m < series.x.size(); ++m)
                if (series.x[m] <= out.stability_bound * (1 + 1e-12)) {
                    x.push_back(series.x[m]);
                    difference.push_back(std::abs(series.value[m] - series.value[m - 1]));
                }
            series.order = observed_order(x, difference);
        }
        out.series.push_back(std::move(series));
    }
    return out;
}
