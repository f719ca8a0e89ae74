#include "models/interest/model/bond_closed_form.h"

#include "numeric/errors.h"
#include "numeric/fp_checks.h"

#include <cmath>

namespace {
// v / (sigma^2 T^3) = (T - B - a B^2 / 2) / (a^2 T^3); with x = aT it is
// (1 - (1 - e^-x) / x - (1 - e^-x)^2 / (2x)) / x^2, whose terms cancel for small x, where the
// Taylor series takes over.
extended vasicek_variance_factor(extended x) {
    if (std::fabs(x) < 0.05L) {
        // The Taylor series through x^10; the next term is below 1e-21 here.
        constexpr extended c[] = {1.0L / 3,         -1.0L / 4,           7.0L / 60,
                                  -1.0L / 24,       31.0L / 2520,        -1.0L / 320,
                                  127.0L / 181440,  -17.0L / 120960,     73.0L / 2851200,
                                  -31.0L / 7257600, 2047.0L / 3113510400};
        extended sum = 0;
        for (int i = 10; i >= 0; --i)
            sum = sum * x + c[i];
        return sum;
    }
    const extended e = -std::expm1(-x); // 1 - e^-x
    return (1 - e / x - e * e / (2 * x)) / (x * x);
}

// (1 - e^(-x)) / x, 1 at x = 0.
extended relaxation(extended x) {
    return x == 0 ? 1 : -std::expm1(-x) / x;
}

// -ln P for the Gaussian models: m - v / 2.
extended vasicek_log_price(const BondClosedFormInputs& in) {
    const extended T = in.T;
    const extended a = in.a;
    const extended sigma = in.sigma;
    const extended B = T * relaxation(a * T);
    const extended m = in.b * T + (in.r0 - static_cast<extended>(in.b)) * B;
    const extended v = sigma * sigma * T * T * T * vasicek_variance_factor(a * T);
    return m - v / 2;
}

extended merton_log_price(const BondClosedFormInputs& in) {
    const extended T = in.T;
    const extended sigma = in.sigma;
    const extended m = in.r0 * T + in.a * T * T / 2;
    const extended v = sigma * sigma * T * T * T / 3;
    return m - v / 2;
}

// log1p(w) / w, 1 at w = 0; accurate to rounding for every w > -1.
extended log1p_ratio(extended w) {
    return w == 0 ? 1 : std::log1p(w) / w;
}

// -ln P = B r0 - ln A for Cox-Ingersoll-Ross. Written as it stands, ln A multiplies a bracket
// that vanishes like sigma^2 by 2ab / sigma^2, and the bracket's rounding is magnified without
// bound as sigma -> 0. With h = sqrt(a^2 + 2 sigma^2), p = h + a, m = h - a (p m = 2 sigma^2,
// so one of them is had without cancellation from the other) and q = e^(-hT):
//   B = 2 (1 - q) / (p + m q),
// and for a >= 0, with u = m / p <= 1 and w = u (1 - q) / (1 + u q),
//   ln A = 4ab / p^2 * (1 - q) / (1 + u q) * log1p(w) / w - 2abT / p,
// while for a < 0 (where p is the small one), with g = e^(hT) - 1 and v = p g / (2h),
//   ln A = 2abT / m - 4ab / m * g / (2h) * log1p(v) / v.
// Every factor is a product or quotient of terms of one sign, so each is exact to a few
// rounding errors, and the two terms of ln A are each of the size of b T: the error in ln P is
// a few roundings of (r0 + b) T for every sigma >= 0. At sigma = 0 the forms are the noiseless
// limit itself, exp(-(b T + (r0 - b)(1 - e^(-aT)) / a)), so there is no switch to jump at.
extended cir_log_price(const BondClosedFormInputs& in) {
    if (in.r0 < 0)
        throw EInvalidOp();
    const extended a = in.a;
    const extended b = in.b;
    const extended T = in.T;
    const extended sigma = in.sigma;
    const extended two_sigma2 = 2 * sigma * sigma;
    const extended h = std::sqrt(a * a + two_sigma2);
    if (h == 0) // no reversion and no noise: the rate stays at r0
        return in.r0 * T;
    extended B = 0;
    extended log_A = 0;
    if (a >= 0) {
        const extended p = h + a;
        const extended m = two_sigma2 / p;
        const extended q = std::exp(-h * T);
        const extended grown = -std::expm1(-h * T); // 1 - q
        const extended u = m / p;
        const extended w = u * grown / (1 + u * q);
        B = checked_div(2 * grown, p + m * q);
        log_A = 4 * a * b / (p * p) * grown / (1 + u * q) * log1p_ratio(w) - 2 * a * b * T / p;
    } else {
        const extended m = h - a;
        const extended p = two_sigma2 / m;
        const extended g = checked_value(std::expm1(h * T)); // e^(hT) - 1
        const extended v = p * g / (2 * h);
        B = checked_div(2 * g, 2 * h + p * g);
        log_A = 2 * a * b * T / m - 4 * a * b / m * (g / (2 * h)) * log1p_ratio(v);
    }
    return B * in.r0 - checked_value(log_A);
}
} // namespace

bool has_bond_closed_form(RateModel model) {
    return model == RateModel::Vasicek || model == RateModel::CoxIngersollRoss ||
           model == RateModel::Merton;
}

std::optional<extended> bond_closed_form(RateModel model, const BondClosedFormInputs& in) {
    if (!has_bond_closed_form(model))
        return std::nullopt;
    if (!(in.T >= 0))
        throw EInvalidOp();
    extended minus_log_price = 0;
    switch (model) {
    case RateModel::Vasicek:
        minus_log_price = vasicek_log_price(in);
        break;
    case RateModel::CoxIngersollRoss:
        minus_log_price = cir_log_price(in);
        break;
    default:
        minus_log_price = merton_log_price(in);
        break;
    }
    const extended shifted =
        checked_value(minus_log_price) - static_cast<extended>(in.shift) * in.T;
    return checked_value(checked_exp(-shifted));
}
