#include "models/heston/model/freq_table.h"

#include "numeric/checked_math.h"
#include "numeric/extended.h"
#include "numeric/fp_checks.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

Tfreq::Tfreq(double lower, double upper, double width) : lo(lower), hi(upper), bin_width(width) {
    if (lo > hi)
        std::swap(lo, hi);
    const extended narrowest = (static_cast<extended>(hi) - lo) / max_bin;
    if (narrowest > bin_width)
        bin_width = static_cast<double>(narrowest);
    clear();
}

void Tfreq::clear() {
    std::fill(std::begin(counts), std::end(counts), 0);
    total = 0;
    below = 0;
    above = 0;
    below_sum = below_sum_sq = above_sum = above_sum_sq = 0;
    is_smoothed = false;
}

// A bin index computed in extended precision, kept inside the table even for a degenerate
// width (zero width turns the quotient into NaN or infinity).
int Tfreq::clamp_bin(extended index) const {
    if (!(index >= 0))
        return 0;
    return static_cast<int>(std::min<extended>(std::trunc(index), max_bin));
}

int Tfreq::slot(double x) const {
    return slot_scaled(x, bin_width != 0 ? 1 / bin_width : 0);
}

inline int Tfreq::slot_scaled(double x, double inverse_width) const {
    if (x < lo)
        return slot_below;
    if (x > hi)
        return slot_above;
    // The product in double precision lies within 1e-12 of the extended quotient (both within a
    // few units in the last place of a number below 2000), so away from a bin edge it names the
    // same bin at a fraction of the cost; near an edge the extended quotient decides.
    const double q = (x - lo) * inverse_width;
    if (q >= 0 && q < max_bin) {
        const int i = static_cast<int>(q);
        const double fraction = q - i;
        if (fraction > 1e-9 && fraction < 1 - 1e-9)
            return i;
    }
    return clamp_bin((static_cast<extended>(x) - lo) / bin_width);
}

void Tfreq::count(int s) {
    ++total;
    if (s == slot_below)
        ++below;
    else if (s == slot_above)
        ++above;
    else
        ++counts[s];
}

void Tfreq::add(double x) {
    const int s = slot(x);
    count(s);
    if (s < 0)
        add_outside(x);
}

void Tfreq::add_outside(double x) {
    const extended e = x;
    if (x < lo) {
        below_sum += e;
        below_sum_sq += e * e;
    } else {
        above_sum += e;
        above_sum_sq += e * e;
    }
}

template <class Outside> void Tfreq::add_counts(const double* xs, int n, Outside outside) {
    // The totals are kept in locals: through the object, each increment would wait for the
    // previous one, since a count in the bins might be the same integer.
    const double inverse_width = bin_width != 0 ? 1 / bin_width : 0;
    int n_below = 0, n_above = 0;
    for (int k = 0; k < n; ++k) {
        const int s = slot_scaled(xs[k], inverse_width);
        if (s >= 0) {
            ++counts[s];
            continue;
        }
        if (s == slot_below)
            ++n_below;
        else
            ++n_above;
        outside(xs[k]);
    }
    total += n;
    below += n_below;
    above += n_above;
}

void Tfreq::add_all(const double* xs, int n) {
    add_counts(xs, n, [this](double x) { add_outside(x); });
}

void Tfreq::add_all(const double* xs, int n, std::vector<double>& outside) {
    add_counts(xs, n, [&outside](double x) { outside.push_back(x); });
}

int Tfreq::last_bin() const {
    return clamp_bin((static_cast<extended>(hi) - lo) / bin_width);
}

int Tfreq::last_stat_bin() const {
    return clamp_bin((static_cast<extended>(hi) - lo) / bin_width + 0.01L);
}

void Tfreq::smooth(double w) {
    const int n = last_bin();
    if (!is_smoothed)
        for (int i = 0; i <= n; ++i)
            smoothed[i] = counts[i];
    const extended side = (1 - static_cast<extended>(w)) / 2;
    for (int i = 1; i < n; ++i)
        scratch[i] =
            static_cast<double>(w * static_cast<extended>(smoothed[i]) +
                                side * (static_cast<extended>(smoothed[i - 1]) + smoothed[i + 1]));
    for (int i = 1; i < n; ++i)
        smoothed[i] = scratch[i];
    is_smoothed = true;
}

template <class F> extended Tfreq::weighted_sum(F f, extended& share) const {
    const int n = last_stat_bin();
    extended sum = 0;
    share = 0;
    for (int i = 0; i <= n; ++i) {
        const extended p = checked_div(counts[i], total);
        const extended centre = i * static_cast<extended>(bin_width) + lo + bin_width / 2.0L;
        share += p;
        sum += p * f(centre);
    }
    return sum;
}

namespace {
// x^y with the platform's checked power; a failed power counts as 0, as its status says.
extended power_of(extended x, extended y) {
    int status = 0;
    return power_checked(x, y, status);
}
} // namespace

void Tfreq::calc_moments() {
    extended share = 0;
    // Each sum is taken before it is divided by the share that it computes alongside.
    const extended first = weighted_sum([](extended c) { return c; }, share);
    const extended m = checked_div(first, share);
    mean = static_cast<double>(m);
    const extended second = weighted_sum([m](extended c) { return (c - m) * (c - m); }, share);
    const extended var = checked_div(second, share);
    variance = static_cast<double>(var);
    const extended third = weighted_sum([m](extended c) { return power_of(c - m, 3); }, share);
    skew = static_cast<double>(checked_div(checked_div(third, share), power_of(var, 1.5L)));
    const extended fourth = weighted_sum([m](extended c) { return power_of(c - m, 4); }, share);
    kurtosis = static_cast<double>(checked_div(checked_div(fourth, share), power_of(var, 2)));
}

double Tfreq::prob_above(double K) const {
    extended share = 0;
    const extended s =
        weighted_sum([K](extended c) { return c > K ? extended{1} : extended{0}; }, share);
    return static_cast<double>(checked_div(s, share));
}

double Tfreq::prob_below(double K) const {
    extended share = 0;
    const extended s =
        weighted_sum([K](extended c) { return c < K ? extended{1} : extended{0}; }, share);
    return static_cast<double>(checked_div(s, share));
}

double Tfreq::call_value(double K, double r, double tau) const {
    extended share = 0;
    const extended s = weighted_sum([K](extended c) { return c > K ? c - K : extended{0}; }, share);
    const extended discount = checked_exp(-static_cast<extended>(r) * tau);
    return checked_double(discount * checked_div(s, share));
}

double Tfreq::put_value(double K, double r, double tau) const {
    extended share = 0;
    const extended s = weighted_sum([K](extended c) { return c < K ? K - c : extended{0}; }, share);
    const extended discount = checked_exp(-static_cast<extended>(r) * tau);
    return checked_double(discount * checked_div(s, share));
}
