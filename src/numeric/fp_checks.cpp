/*
 * Wraps operations so that a fault becomes an exception: operands are tested first, then the
 * result is tested for NaN and infinity.
 */
#include "numeric/fp_checks.h"

#include "numeric/errors.h"

#include <cfloat>
#include <cmath>

extended checked_value(extended x) {
    if (std::isnan(x))
        throw EInvalidOp();
    if (!std::isfinite(x))
        throw EOverflow();
    return x;
}

double checked_double(extended x) {
    checked_value(x);
    // Tested before the cast, since a wider extended can hold a finite 1e400 that no double can.
    if (std::fabs(x) > DBL_MAX)
        throw EOverflow();
    return static_cast<double>(x);
}

extended checked_div(extended a, extended b) {
    if (std::isnan(a) || std::isnan(b))
        throw EInvalidOp();
    if (b == 0) {
        if (a == 0)
            throw EInvalidOp();
        throw EZeroDivide();
    }
    return checked_value(a / b);
}

extended checked_sqrt(extended x) {
    // The negated comparison rejects NaN along with negative numbers.
    if (!(x >= 0))
        throw EInvalidOp();
    return checked_value(std::sqrt(x));
}

extended checked_ln(extended x) {
    if (x == 0)
        throw EZeroDivide();
    if (!(x > 0))
        throw EInvalidOp();
    return checked_value(std::log(x));
}

extended checked_exp(extended x) {
    if (std::isnan(x))
        throw EInvalidOp();
    const extended result = std::exp(x);
    // e^710 is about 2.2e308, finite in the x87 format but above DBL_MAX.
    if (!std::isfinite(result) || result > DBL_MAX)
        throw EOverflow();
    return result;
}
