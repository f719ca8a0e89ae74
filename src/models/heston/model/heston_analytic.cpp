#include "models/heston/model/heston_analytic.h"

#include "numeric/errors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <queue>
#include <string>
#include <vector>

namespace {

using Complex = std::complex<double>;

// 1 - e^(-z), without the cancellation of the direct form for small |z|.
Complex one_minus_exp_neg(Complex z) {
    if (std::abs(z) < 1e-3)
        return z * (1.0 - z / 2.0 * (1.0 - z / 3.0 * (1.0 - z / 4.0 * (1.0 - z / 5.0))));
    return 1.0 - std::exp(-z);
}

// ln(1 + w) / w, tending to 1 as w -> 0.
Complex log1p_over(Complex w) {
    if (std::abs(w) < 1e-3)
        return 1.0 - w * (1.0 / 2 - w * (1.0 / 3 - w * (1.0 / 4 - w / 5.0)));
    return std::log(1.0 + w) / w;
}

// The integrated variance of the deterministic path v(t) = theta + (v0 - theta) e^(-kappa t):
//   W = theta T + (v0 - theta) (1 - e^(-kappa T)) / kappa.
double deterministic_variance(const HestonParams& p) {
    const double kt = p.kappa * p.maturity;
    const double decay = kt < 1e-8 ? p.maturity * (1 - kt / 2) : -std::expm1(-kt) / p.kappa;
    return p.theta * p.maturity + (p.variance - p.theta) * decay;
}

double normal_cdf(double x) {
    return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

void require(bool ok, const char* text) {
    if (!ok)
        throw Exception(std::string("Heston formula: ") + text);
}

void check(const HestonParams& p, double strike) {
    const double all[] = {p.spot,  p.variance, p.rate,     p.kappa, p.theta,
                          p.sigma, p.rho,      p.maturity, strike};
    for (double x : all)
        require(std::isfinite(x), "every parameter must be a finite number");
    require(p.spot > 0, "S0 must be greater than 0");
    require(strike > 0, "the strike must be greater than 0");
    require(p.variance >= 0, "V0 must not be negative");
    require(p.kappa > 0, "kappa must be greater than 0");
    require(p.theta >= 0, "theta must not be negative");
    require(p.sigma >= 0, "sigma must not be negative");
    require(std::abs(p.rho) <= 1, "rho must lie between -1 and 1");
    require(p.maturity >= 0, "tau must not be negative");
}

// Gauss-Kronrod 7-15 on [-1, 1]: the Kronrod abscissae (the odd ones, counting from 0, are the
// Gauss points) with their Kronrod weights, and the Gauss weights of xk[1], xk[3], xk[5], xk[7].
constexpr std::array<double, 8> xk = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
constexpr std::array<double, 8> wk = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
constexpr std::array<double, 4> wg = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

// The two integrands, I1 (share measure) and I2 (pricing measure), at one u > 0.
struct Pair {
    double i1 = 0;
    double i2 = 0;
};

// The integrands less those of the log-normal law with the same mean integrated variance W
// (Black-Scholes, ln psi_BS(xi) = xi r T - (xi - xi^2) W / 2), whose probabilities N(d1) and
// N(d2) are known in closed form. The difference is small wherever the two laws agree, so the
// quadrature only has to resolve what stochastic volatility changes.
class Integrand {
  public:
    Integrand(const HestonParams& p, double strike, double W)
        : p_(p), x_(std::log(p.spot / strike)), rate_t_(p.rate * p.maturity), W_(W),
          scale_(1 / std::sqrt(W)) {}

    // The integrands in t, u = s t / (1 - t), du = s / (1 - t)^2 dt.
    Pair operator()(double t) const {
        const double one_minus_t = 1 - t;
        const double u = scale_ * t / one_minus_t;
        const double jacobian = scale_ / (one_minus_t * one_minus_t);
        const Complex iu(0, u);
        const Complex phase(0, u * x_);
        const Complex z2 = std::exp(phase + heston_log_cf(p_, iu)) - std::exp(phase + log_bs(iu));
        const Complex z1 = std::exp(phase + heston_log_cf(p_, iu + 1.0) - rate_t_) -
                           std::exp(phase + log_bs(iu + 1.0) - rate_t_);
        return {z1.imag() / u * jacobian, z2.imag() / u * jacobian};
    }

  private:
    Complex log_bs(Complex xi) const { return xi * rate_t_ - 0.5 * (xi - xi * xi) * W_; }

    HestonParams p_;
    double x_;
    double rate_t_;
    double W_;
    double scale_;
};

// The inversion along the line Re xi = a, a != 0 (a < 0 for the lower tail, a > 0 for the
// upper), with X = ln(S_T / S0), k = ln(K / S0) and xi = a + iu. The Bromwich integral of the
// step function, (1 / 2 pi i) int_{a + iR} e^(xi y) / xi dxi = 1[y > 0] for a > 0 and
// -1[y < 0] for a < 0, taken in expectation over y = X - k, gives
//   Q(X > k)   =  1/pi int_0^inf Re[e^(-xi k) psi(xi) / xi] du          (a > 0),
//   Q(X < k)   = -1/pi int_0^inf Re[e^(-xi k) psi(xi) / xi] du          (a < 0),
// and with psi(xi + 1) e^(-rT) in place of psi(xi) the same under the share measure. Where
// both moments E[S_T^a] and E[S_T^(a + 1)] are finite, |psi(a + iu)| <= psi(a), so the
// integrand is bounded by e^(-a k) psi(a) / |xi|, the Chernoff bound of the tail: for an option
// far out of the money and a suitable a it is tiny everywhere, and the integral settles at once
// where the integrand on the real line (the principal-value form above, which has to cancel
// a value of order 1 down to the option's) decays too slowly to be resolved.
class ShiftedIntegrand {
  public:
    ShiftedIntegrand(const HestonParams& p, double strike, double shift, double W)
        : p_(p), k_(std::log(strike / p.spot)), rate_t_(p.rate * p.maturity), a_(shift),
          scale_(1 / std::sqrt(W)) {}

    Pair operator()(double t) const {
        const double one_minus_t = 1 - t;
        const double u = scale_ * t / one_minus_t;
        const double jacobian = scale_ / (one_minus_t * one_minus_t);
        const Complex xi(a_, u);
        const Complex z2 = std::exp(heston_log_cf(p_, xi) - xi * k_) / xi;
        const Complex z1 = std::exp(heston_log_cf(p_, xi + 1.0) - rate_t_ - xi * k_) / xi;
        return {z1.real() * jacobian, z2.real() * jacobian};
    }

  private:
    HestonParams p_;
    double k_;
    double rate_t_;
    double a_;
    double scale_;
};

struct Piece {
    double a = 0, b = 0;
    Pair sum;      // Kronrod estimate over [a, b]
    Pair error;    // |K15 - G7|
    double weight; // the error in units of the option value, used to pick the next piece
    bool operator<(const Piece& other) const { return weight < other.weight; }
};

// The error estimate of QUADPACK's qk15 for one component: the Kronrod-Gauss difference,
// scaled by the size of the integrand's variation over the piece (resasc),
//   err = resasc min(1, (200 |K15 - G7| / resasc)^1.5),
// which is sharp for smooth integrands and never below the round-off of the sum.
double qk15_error(double kronrod, double gauss, double resasc, double resabs, double half) {
    double err = std::abs(kronrod - gauss) * half;
    const double asc = resasc * half;
    if (asc != 0 && err != 0)
        err = asc * std::min(1.0, std::pow(200 * err / asc, 1.5));
    return std::max(err, 50 * std::numeric_limits<double>::epsilon() * resabs * half);
}

template <class F> Piece integrate_piece(const F& f, double a, double b, double value_units) {
    const double centre = (a + b) / 2;
    const double half = (b - a) / 2;
    Pair y[15];
    double weight[15];
    Pair kronrod, gauss, abs_sum;
    for (int k = 0, n = 0; k < 8; ++k) {
        const int points = xk[k] == 0 ? 1 : 2;
        for (int side = 0; side < points; ++side, ++n) {
            const double t = side == 0 ? centre - half * xk[k] : centre + half * xk[k];
            y[n] = f(t);
            weight[n] = wk[k];
            kronrod.i1 += wk[k] * y[n].i1;
            kronrod.i2 += wk[k] * y[n].i2;
            abs_sum.i1 += wk[k] * std::abs(y[n].i1);
            abs_sum.i2 += wk[k] * std::abs(y[n].i2);
            if (k % 2 == 1) {
                gauss.i1 += wg[k / 2] * y[n].i1;
                gauss.i2 += wg[k / 2] * y[n].i2;
            }
        }
    }
    // resasc: the weighted mean distance of the integrand from its mean over the piece.
    Pair asc;
    for (int n = 0; n < 15; ++n) {
        asc.i1 += weight[n] * std::abs(y[n].i1 - kronrod.i1 / 2);
        asc.i2 += weight[n] * std::abs(y[n].i2 - kronrod.i2 / 2);
    }
    Piece piece;
    piece.a = a;
    piece.b = b;
    piece.sum = {kronrod.i1 * half, kronrod.i2 * half};
    piece.error = {qk15_error(kronrod.i1, gauss.i1, asc.i1, abs_sum.i1, half),
                   qk15_error(kronrod.i2, gauss.i2, asc.i2, abs_sum.i2, half)};
    piece.weight = piece.error.i1 + piece.error.i2 * value_units;
    return piece;
}

constexpr double relative_tolerance = 1e-8;
constexpr double absolute_floor = 1e-12;

// The integrals of the pair over t in [0, 1): adaptive Gauss-Kronrod from four pieces, always
// bisecting the piece with the largest error, until done(total, error) holds or max_pieces are
// in use. Returns whether done() held.
template <class F, class Done>
bool integrate(const F& f, double value_units, int max_pieces, Done done) {
    // A heap of pieces, the one with the largest error on top; the running totals are updated
    // as pieces are replaced by their halves.
    std::priority_queue<Piece> pieces;
    Pair total, error;
    const int start_pieces = 4;
    for (int k = 0; k < start_pieces; ++k) {
        const Piece piece =
            integrate_piece(f, double(k) / start_pieces, double(k + 1) / start_pieces, value_units);
        total.i1 += piece.sum.i1;
        total.i2 += piece.sum.i2;
        error.i1 += piece.error.i1;
        error.i2 += piece.error.i2;
        pieces.push(piece);
    }
    for (;;) {
        if (done(total, error))
            return true;
        if (static_cast<int>(pieces.size()) >= max_pieces)
            return false;
        const Piece worst = pieces.top();
        pieces.pop();
        const double mid = (worst.a + worst.b) / 2;
        const Piece left = integrate_piece(f, worst.a, mid, value_units);
        const Piece right = integrate_piece(f, mid, worst.b, value_units);
        total.i1 += left.sum.i1 + right.sum.i1 - worst.sum.i1;
        total.i2 += left.sum.i2 + right.sum.i2 - worst.sum.i2;
        error.i1 += left.error.i1 + right.error.i1 - worst.error.i1;
        error.i2 += left.error.i2 + right.error.i2 - worst.error.i2;
        pieces.push(left);
        pieces.push(right);
    }
}

// Whether the value and the probability are within the tolerance of their estimates.
void judge(HestonValue& r, double value_units) {
    r.value_converged = r.value_error <= std::max(relative_tolerance * std::abs(r.value),
                                                  absolute_floor * value_units);
    r.prob_converged =
        r.prob_error <= std::max(relative_tolerance * std::abs(r.prob_itm), absolute_floor);
    r.converged = r.value_converged && r.prob_converged;
}

// The time at which the moment E[S_T^xi] (xi real) becomes infinite; infinity where it never
// does. ln psi = C + D v0 with D' = sigma^2 D^2 / 2 - beta D + xi (xi - 1) / 2, D(0) = 0,
// beta = kappa - rho sigma xi. For xi in [0, 1] the constant term is <= 0 and D stays bounded;
// otherwise, with Delta = beta^2 + sigma^2 (xi - xi^2), D blows up
//   never                                              if Delta >= 0 and beta > 0,
//   at ln((beta - sqrt(Delta)) / (beta + sqrt(Delta))) / sqrt(Delta)   if Delta >= 0, beta < 0,
//   at 2 (pi / 2 + atan(beta / sqrt(-Delta))) / sqrt(-Delta)           if Delta < 0
// (Andersen and Piterbarg 2007, "Moment explosions in stochastic volatility models").
double explosion_time(const HestonParams& p, double xi) {
    const double inf = std::numeric_limits<double>::infinity();
    if (xi >= 0 && xi <= 1)
        return inf;
    const double beta = p.kappa - p.rho * p.sigma * xi;
    const double delta = beta * beta + p.sigma * p.sigma * (xi - xi * xi);
    if (delta >= 0) {
        if (beta > 0)
            return inf;
        const double root = std::sqrt(delta);
        return std::log((beta - root) / (beta + root)) / root;
    }
    const double root = std::sqrt(-delta);
    return 2 * (std::numbers::pi / 2 + std::atan(beta / root)) / root;
}

// The shift of the contour for the tail on the side `sign` (-1 lower, +1 upper): among
// a = sign 2^j / 4, j = 0..24, whose moments E[S_T^a] and E[S_T^(a + 1)] stay finite until
// twice the term, the one with the least Chernoff bound -a k + ln psi(a); 0 when none is.
double contour_shift(const HestonParams& p, double k, int sign) {
    double best = 0;
    double best_bound = std::numeric_limits<double>::infinity();
    for (int j = 0; j <= 24; ++j) {
        const double a = sign * std::ldexp(1.0, j) / 4;
        if (2 * p.maturity >= explosion_time(p, a) || 2 * p.maturity >= explosion_time(p, a + 1))
            break;
        const Complex log_psi = heston_log_cf(p, Complex(a, 0));
        const double bound = log_psi.real() - a * k;
        if (!std::isfinite(bound) || !(std::abs(log_psi.imag()) < 1e-9))
            break;
        if (bound < best_bound) {
            best_bound = bound;
            best = a;
        }
    }
    return best;
}

HestonValue deterministic_value(const HestonParams& p, double strike, HestonOption type) {
    const double discount = std::exp(-p.rate * p.maturity);
    const double forward = p.spot / discount;
    HestonValue r;
    if (type == HestonOption::call) {
        r.value = std::max(p.spot - strike * discount, 0.0);
        r.prob_itm = forward > strike ? 1 : forward < strike ? 0 : 0.5;
    } else {
        r.value = std::max(strike * discount - p.spot, 0.0);
        r.prob_itm = forward < strike ? 1 : forward > strike ? 0 : 0.5;
    }
    return r;
}

} // namespace

Complex heston_log_cf(const HestonParams& p, Complex xi) {
    const double s2 = p.sigma * p.sigma;
    const double T = p.maturity;
    const Complex a = p.kappa - p.rho * p.sigma * xi;
    const Complex b = xi - xi * xi;
    const Complex d = std::sqrt(a * a + s2 * b);
    const Complex sum = a + d;
    const Complex diff = a - d;
    const Complex one_minus_e = one_minus_exp_neg(d * T);
    const Complex e = 1.0 - one_minus_e;
    Complex D, C;
    if (std::abs(sum) >= std::abs(diff)) {
        // q = (a - d) / sigma^2 = -b / (a + d); w = g (1 - e) / (1 - g), so that
        // ln((1 - g e) / (1 - g)) = ln(1 + w) and w / sigma^2 = q (1 - e) / ((a + d) (1 - g)).
        const Complex q = -b / sum;
        const Complex g = s2 * q / sum;
        D = q * one_minus_e / (1.0 - g * e);
        const Complex w_over_s2 = q * one_minus_e / (sum * (1.0 - g));
        const Complex log_over_s2 = log1p_over(s2 * w_over_s2) * w_over_s2;
        C = p.kappa * p.theta * (q * T - 2.0 * log_over_s2);
    } else {
        // a + d is the small one, so sigma > 0 and a - d carries no cancellation.
        const Complex g = diff / sum;
        D = diff / s2 * one_minus_e / (1.0 - g * e);
        C = p.kappa * p.theta / s2 * (diff * T - 2.0 * std::log((1.0 - g * e) / (1.0 - g)));
    }
    return xi * (p.rate * T) + C + D * p.variance;
}

HestonParams heston_params(const HestonModel& model, double rho, double gamma) {
    const double kappa_star = model.kappa + model.lambda;
    require(std::isfinite(kappa_star) && kappa_star > 0, "kappa + lambda must be greater than 0");
    require(std::isfinite(model.kappa * model.theta) && model.kappa * model.theta >= 0,
            "kappa theta must not be negative");
    HestonParams p;
    p.spot = model.initial_price;
    p.variance = model.initial_variance;
    p.rate = model.rate;
    p.kappa = kappa_star;
    p.theta = model.kappa * model.theta / kappa_star;
    p.sigma = std::abs(gamma);
    p.rho = gamma < 0 ? -rho : rho;
    p.maturity = model.tau;
    return p;
}

HestonValue heston_value(const HestonParams& p, double strike, HestonOption type,
                         const HestonQuadrature& quadrature) {
    check(p, strike);
    const double W = deterministic_variance(p);
    if (p.maturity == 0 || (p.variance == 0 && p.theta == 0) || !(W > 0))
        return deterministic_value(p, strike, type);

    const double discount = std::exp(-p.rate * p.maturity);
    const double k_disc = strike * discount;
    const double value_units = std::max(p.spot, strike);
    const double pi = std::numbers::pi;
    const int max_pieces = std::max(quadrature.max_pieces, 4);

    // On the real line, with the Black-Scholes law as control variate.
    const Integrand f(p, strike, W);
    // The Black-Scholes probabilities that the integrals correct.
    const double d1 = (std::log(p.spot / strike) + p.rate * p.maturity + W / 2) / std::sqrt(W);
    const double d2 = d1 - std::sqrt(W);
    HestonValue r;
    r.converged = r.value_converged = r.prob_converged = false;
    r.value_error = r.prob_error = std::numeric_limits<double>::infinity();
    if (quadrature.contour != HestonContour::shifted_only)
        integrate(f, value_units, max_pieces, [&](const Pair& total, const Pair& error) {
            // P_j = N(d_j) + I_j / pi, and 1 - P_j = N(-d_j) - I_j / pi.
            if (type == HestonOption::call) {
                const double p1 = normal_cdf(d1) + total.i1 / pi;
                const double p2 = normal_cdf(d2) + total.i2 / pi;
                r.value = p.spot * p1 - k_disc * p2;
                r.prob_itm = p2;
            } else {
                const double q1 = normal_cdf(-d1) - total.i1 / pi;
                const double q2 = normal_cdf(-d2) - total.i2 / pi;
                r.value = k_disc * q2 - p.spot * q1;
                r.prob_itm = q2;
            }
            r.value_error = (p.spot * error.i1 + k_disc * error.i2) / pi;
            r.prob_error = error.i2 / pi;
            judge(r, value_units);
            return r.converged;
        });

    // Not settled (an option far out of the money under a law close to degenerate: v0 = 0
    // with a short term, a large sigma): the tail of the out-of-money side on a shifted
    // contour, the other option by parity.
    if (!r.converged && quadrature.contour != HestonContour::real_line_only) {
        const double k = std::log(strike / p.spot);
        const int sign = k > p.rate * p.maturity ? 1 : -1; // the call's side or the put's
        const double a = contour_shift(p, k, sign);
        if (a != 0) {
            const ShiftedIntegrand g(p, strike, a, W);
            HestonValue s;
            const bool call_side = sign > 0;
            integrate(g, value_units, max_pieces, [&](const Pair& total, const Pair& error) {
                // The out-of-money tail: Q_S and Q of ending beyond K on the side of a.
                const double t1 = sign * total.i1 / pi;
                const double t2 = sign * total.i2 / pi;
                const double tail_value = call_side ? p.spot * t1 - k_disc * t2  // the call
                                                    : k_disc * t2 - p.spot * t1; // the put
                const bool wanted = (type == HestonOption::call) == call_side;
                // Parity: call - put = S0 - K e^(-rT); the probabilities add up to 1.
                s.value =
                    wanted ? tail_value : tail_value + (call_side ? -1 : 1) * (p.spot - k_disc);
                s.prob_itm = wanted ? t2 : 1 - t2;
                s.value_error = (p.spot * error.i1 + k_disc * error.i2) / pi;
                s.prob_error = error.i2 / pi;
                judge(s, value_units);
                return s.converged;
            });
            // Neither settled: the one with the smaller error estimates.
            if (s.converged || s.value_error + s.prob_error < r.value_error + r.prob_error)
                r = s;
        }
    }
    if (!std::isfinite(r.value_error)) // shifted only, and no shift possible
        throw EInvalidOp();
    if (!std::isfinite(r.value) || !std::isfinite(r.prob_itm))
        throw EInvalidOp();
    // Rounding can leave a value a little below 0 or a probability outside [0, 1]; adding 0
    // turns a -0 into 0.
    r.value = std::max(r.value, 0.0) + 0.0;
    r.prob_itm = std::clamp(r.prob_itm, 0.0, 1.0) + 0.0;
    return r;
}

HestonValue heston_value_at(const HestonModel& model, const HestonGrid& grid, int i, int j,
                            double strike, HestonOption type, const HestonQuadrature& quadrature) {
    return heston_value(heston_params(model, grid.rho(i), grid.gamma(j)), strike, type, quadrature);
}
