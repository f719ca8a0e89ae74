#include "numeric/black_scholes.h"

#include "numeric/errors.h"
#include "numeric/fp_checks.h"

#include <cmath>

extended normal_cdf(extended x) {
    // N(x) = erfc(-x / sqrt 2) / 2 keeps its relative accuracy far into the lower tail.
    return 0.5L * std::erfc(-x / std::sqrt(2.0L));
}

extended normal_pdf(extended x) {
    constexpr extended inv_sqrt_2pi = 0.398942280401432677939946059934381868L;
    return inv_sqrt_2pi * std::exp(-0.5L * x * x);
}

namespace {
struct Market {
    extended S;        // share price today
    extended r;        // continuously compounded rate
    extended T;        // term
    extended sd;       // sigma sqrt T, the standard deviation of ln S_T
    extended discount; // e^(-rT)
};

// d1 and d2 for strike K. A strike <= 0 is passed for every share price: both are +infinity.
struct Moneyness {
    bool certain = false;
    extended d1 = 0;
    extended d2 = 0;
};

Moneyness moneyness(const Market& m, extended K) {
    if (K <= 0)
        return {true, 0, 0};
    const extended d1 = (std::log(m.S / K) + m.r * m.T) / m.sd + m.sd / 2;
    return {false, d1, d1 - m.sd};
}

// Pays 1 when S_T >= K: e^(-rT) N(d2), delta e^(-rT) phi(d2) / (S sd),
// gamma -e^(-rT) phi(d2) d1 / (S sd)^2.
BlackScholesValue binary_above(const Market& m, extended K) {
    const Moneyness d = moneyness(m, K);
    if (d.certain)
        return {m.discount, 0, 0};
    const extended density = m.discount * normal_pdf(d.d2);
    return {m.discount * normal_cdf(d.d2), density / (m.S * m.sd),
            -density * d.d1 / (m.S * m.S * m.sd * m.sd)};
}

BlackScholesValue call(const Market& m, extended K) {
    const Moneyness d = moneyness(m, K);
    if (d.certain)
        return {m.S - K * m.discount, 1, 0};
    return {m.S * normal_cdf(d.d1) - K * m.discount * normal_cdf(d.d2), normal_cdf(d.d1),
            normal_pdf(d.d1) / (m.S * m.sd)};
}

BlackScholesValue put(const Market& m, extended K) {
    const Moneyness d = moneyness(m, K);
    if (d.certain)
        return {0, 0, 0};
    return {K * m.discount * normal_cdf(-d.d2) - m.S * normal_cdf(-d.d1), -normal_cdf(-d.d1),
            normal_pdf(d.d1) / (m.S * m.sd)};
}

BlackScholesValue difference(const BlackScholesValue& a, const BlackScholesValue& b) {
    return {a.value - b.value, a.delta - b.delta, a.gamma - b.gamma};
}

// Without randomness the share reaches S e^(rT) for sure: the value is the payoff there,
// discounted; in the share price the value is then piecewise linear, so gamma is 0.
BlackScholesValue deterministic(BlackScholesOption option, const Market& m, extended K,
                                extended L) {
    // Comparing S with the discounted strike compares S e^(rT) with K without rounding S e^(rT).
    const extended k = K * m.discount;
    const extended l = L * m.discount;
    switch (option) {
    case BlackScholesOption::call:
        return m.S > k ? BlackScholesValue{m.S - k, 1, 0} : BlackScholesValue{};
    case BlackScholesOption::put:
        return k > m.S ? BlackScholesValue{k - m.S, -1, 0} : BlackScholesValue{};
    case BlackScholesOption::binary_above:
        return {m.S >= k ? m.discount : 0, 0, 0};
    case BlackScholesOption::binary_below:
        return {m.S < k ? m.discount : 0, 0, 0};
    case BlackScholesOption::binary_band:
        return {k <= m.S && m.S <= l ? m.discount : 0, 0, 0};
    }
    return {};
}

BlackScholesValue evaluate(BlackScholesOption option, const Market& m, extended K, extended L) {
    if (m.sd == 0)
        return deterministic(option, m, K, L);
    switch (option) {
    case BlackScholesOption::call:
        return call(m, K);
    case BlackScholesOption::put:
        return put(m, K);
    case BlackScholesOption::binary_above:
        return binary_above(m, K);
    case BlackScholesOption::binary_below: {
        // Pays 1 - (pays 1 if S_T >= K): e^(-rT) minus the binary above.
        const BlackScholesValue above = binary_above(m, K);
        return {m.discount - above.value, -above.delta, -above.gamma};
    }
    case BlackScholesOption::binary_band:
        if (L < K)
            return {};
        return difference(binary_above(m, K), binary_above(m, L));
    }
    return {};
}
} // namespace

BlackScholesValue black_scholes(BlackScholesOption option, const BlackScholesInputs& in) {
    if (!(in.S > 0) || !(in.T >= 0))
        throw EInvalidOp();
    const extended T = in.T;
    const extended r = in.r;
    const Market m{in.S, r, T, std::fabs(static_cast<extended>(in.sigma)) * std::sqrt(T),
                   checked_exp(-r * T)};
    const BlackScholesValue v = evaluate(option, m, in.K, in.L);
    return {checked_value(v.value), checked_value(v.delta), checked_value(v.gamma)};
}

const char* option_name(BlackScholesOption option) {
    switch (option) {
    case BlackScholesOption::put:
        return "put";
    case BlackScholesOption::binary_above:
        return "binary [K, \u221e]";
    case BlackScholesOption::binary_below:
        return "binary [0, K)";
    case BlackScholesOption::binary_band:
        return "binary [K, L]";
    default:
        return "call";
    }
}
