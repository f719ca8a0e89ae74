/*
 * Real powers, logarithms and exponentials, in a raw form and in one that reports failure through
 * status. A positive base is raised through e^(exponent ln base); a negative base has no real
 * logarithm, so whole_power multiplies it out instead. Each checked function writes status on
 * every path, so a caller need not preset it.
 */
#include "numeric/checked_math.h"

#include "numeric/rounding.h"

#include <cmath>

namespace {
// factor^count as the product of count factors, multiplied up one by one. Counts beyond a few
// thousand are squared up instead so that a huge exponent cannot stall the program; the result
// then differs from the plain product only in the last bits.
extended whole_power(extended factor, int count) {
    constexpr int sequential_limit = 10000;
    extended result = 1;
    if (count <= sequential_limit) {
        for (int k = 0; k < count; ++k)
            result *= factor;
        return result;
    }
    // Each set bit of count picks one repeated square: 10001 = 8192 + 1024 + 512 + 256 + 16 + 1,
    // so six squares enter the product.
    extended square = factor;
    for (unsigned n = static_cast<unsigned>(count); n != 0; n >>= 1) {
        if (n & 1U)
            result *= square;
        square *= square;
    }
    return result;
}
} // namespace

extended max_real(extended a, extended b) {
    return b >= a ? b : a;
}

int sign_of(extended x) {
    if (x < 0)
        return -1;
    return x > 0 ? 1 : 0;
}

extended power_unchecked(extended base, extended exponent) {
    if (base == 0)
        return 0;
    if (base > 0)
        return std::exp(exponent * std::log(base));
    // The fraction of the exponent is dropped: (-2)^2.7 has count 2 and gives 4.
    const extended count = std::trunc(exponent);
    // Written as a negation so that a NaN exponent also ends here, before the cast to int.
    if (!(count >= 1))
        return 1;
    return whole_power(base, count > 2147000000 ? 2147000000 : static_cast<int>(count));
}

extended log_base(extended base, extended x) {
    return std::log(x) / std::log(base);
}

extended log_base_checked(extended base, extended x, int& status) {
    status = 1;
    if (base <= 0 || x <= 0 || base == 1)
        return 0;
    const extended result = std::log(x) / std::log(base);
    if (!std::isfinite(result))
        return 0;
    status = 0;
    return result;
}

extended ln_checked(extended x, int& status) {
    // The negated test also sends NaN to status 2.
    if (!(x > 0)) {
        status = 2;
        return 0;
    }
    const extended result = std::log(x);
    if (!std::isfinite(result)) {
        status = 1;
        return 0;
    }
    status = 0;
    return result;
}

extended exp_checked(extended x, int& status) {
    if (!(x >= -11300 && x <= 11300)) {
        status = 1;
        return 0;
    }
    status = 0;
    return std::exp(x);
}

extended power_checked(extended base, extended exponent, int& status) {
    status = 0;
    extended result = 0;
    if (base > 0) {
        result = exp_checked(exponent * std::log(base), status);
    } else if (base == 0 && exponent > 0) {
        result = 0;
    } else if (base < 0 && exponent == 0) {
        result = 1;
    } else if (base < 0 && exponent > 0 && is_whole(exponent)) {
        result = whole_power(base, round_to_int(exponent));
    } else if (base < 0 && exponent < 0 && is_whole(exponent)) {
        // (-2)^-3 becomes three factors of -0.5, that is -0.125.
        result = whole_power(1 / base, round_to_int(-exponent));
    } else {
        status = 1;
        return 0;
    }
    // Catches products that overflow, such as (-10)^5001. A failed exp_checked returned 0, which
    // is finite, so its status 1 passes through unchanged.
    if (!std::isfinite(result)) {
        status = 1;
        return 0;
    }
    return result;
}

extended scale_value(bool logarithmic, extended x) {
    if (!logarithmic)
        return x;
    int status = 0;
    return ln_checked(x, status);
}
