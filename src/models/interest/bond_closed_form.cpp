#include "models/interest/bond_closed_form.h"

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

extended cir_log_price(const BondClosedFormInputs& in) {
    if (in.r0 < 0)
        throw EInvalidOp();
    const extended a = in.a;
    const extended sigma2 = static_cast<extended>(in.sigma) * in.sigma;
    // Without noise (or with so little that 2ab / sigma^2 swamps the bracket's rounding) the
    // rate follows dr = a (b - r) dt, the Vasicek mean.
    if (sigma2 < 1e-14L) {
        BondClosedFormInputs still = in;
        still.sigma = 0;
        return vasicek_log_price(still);
    }
    const extended T = in.T;
    const extended h = std::sqrt(a * a + 2 * sigma2);
    // Numerator and denominator multiplied by e^(-hT), so that nothing overflows for large hT.
    const extended grown = -std::expm1(-h * T); // 1 - e^(-hT)
    const extended denominator = 2 * h * std::exp(-h * T) + (a + h) * grown;
    const extended B = checked_div(2 * grown, denominator);
    const extended log_A =
        2 * a * in.b / sigma2 * (std::log(2 * h) + (a - h) * T / 2 - checked_ln(denominator));
    return B * in.r0 - log_A;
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
