#pragma once

#include <cmath>

// Double-double arithmetic: a value held as the unevaluated sum hi + lo of two doubles, about
// 106 bits, and the error-free transforms it is built from.
//
// Exact products come from Dekker's splitting, or from one fused multiply-add where the
// instruction set has one; the error term is exact either way, so every platform gets the same
// results:
//   two_sum(a, b) = (s, e) with s = RN(a + b), s + e = a + b
//   two_prod(a, b) = (p, e) with p = RN(a b), p + e = a b
// These only hold when the compiler does not contract a * b + c into a fused operation on its
// own (the build turns contraction off).

struct DoubleDouble {
    double hi;
    double lo;
};

inline DoubleDouble two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// a = hi + lo with hi of at most 26 significant bits, so that products of halves are exact.
inline DoubleDouble split(double a) {
    const double t = 134217729.0 * a; // 2^27 + 1
    const double hi = t - (t - a);
    return {hi, a - hi};
}

// Fused: the error term by one fused multiply-add (for code compiled where the instruction set
// has one).
template <bool Fused = false> inline DoubleDouble two_prod(double a, double b) {
    const double p = a * b;
    if constexpr (Fused)
        return {p, std::fma(a, b, -p)};
    const DoubleDouble x = split(a);
    const DoubleDouble y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

// Sums, products and quotients to about 104 bits, for building tables (not for speed).
inline DoubleDouble dd_add(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble s = two_sum(a.hi, b.hi);
    const double lo = s.lo + a.lo + b.lo;
    return two_sum(s.hi, lo);
}
inline DoubleDouble dd_mul(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble p = two_prod(a.hi, b.hi);
    return two_sum(p.hi, p.lo + a.hi * b.lo + a.lo * b.hi);
}
inline DoubleDouble dd_div(DoubleDouble a, double b) {
    const double q = a.hi / b;
    const DoubleDouble p = two_prod(q, b);
    return two_sum(q, ((a.hi - p.hi) - p.lo + a.lo) / b);
}
// ln x = 2 atanh(w), w = (x - 1) / (x + 1), for x a double in [0.5, 2]
inline DoubleDouble dd_log(double x) {
    const DoubleDouble w = dd_div(two_sum(x, -1), x + 1);
    const DoubleDouble w2 = dd_mul(w, w);
    DoubleDouble term = w, sum = w;
    for (int n = 3; n < 99; n += 2) {
        term = dd_mul(term, w2);
        sum = dd_add(sum, dd_div(term, n));
    }
    return {2 * sum.hi, 2 * sum.lo};
}
