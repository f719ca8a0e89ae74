#pragma once

#include "numeric/extended.h"

#include <vector>

// A frequency table of simulated values: equal bins between lo and hi, plus the values that
// fell below lo or above hi. Bin i counts the values in [lo + i w, lo + (i + 1) w), w the bin
// width; the last index in use is N = trunc((hi - lo) / w), never more than 2000, and a value
// equal to hi falls into it.
//
// The read-out works on the raw counts: bin i weighs p_i = counts[i] / total and has its
// centre c_i = lo + i w + w / 2; every statistic divides by P = sum p_i over the bins, the share
// of all values that fell inside the range, so values outside the range take no part in it.
// The drawing shows `smoothed`, the counts after any passes of three-point smoothing.
class Tfreq {
  public:
    static constexpr int max_bin = 2000;
    static constexpr int bins = max_bin + 1;
    // What add() does with a value: the bin it counts in, or one of these.
    static constexpr int slot_below = -1;
    static constexpr int slot_above = -2;

    // The bounds are swapped when given the wrong way round; the width grows to
    // (hi - lo) / 2000 when needed so that at most 2001 bins are used.
    Tfreq(double lower, double upper, double width);

    void clear();
    void add(double x);
    // add() for each of the n values, in order.
    void add_all(const double* xs, int n);
    // The same, except that the values outside the range go to the end of `outside`, in order,
    // for the sums of the tails instead: the caller passes them on with add_outside() in the
    // order of all values, so that the sums round as add() alone would have rounded them.
    void add_all(const double* xs, int n, std::vector<double>& outside);
    // Adds a value outside the range to the sums of its side; the counts are left alone.
    void add_outside(double x);
    // The bin x counts in, or slot_below / slot_above.
    int slot(double x) const;

    // N: the last bin used by smoothing and drawing.
    int last_bin() const;
    // N' = trunc((hi - lo) / w + 0.01): the last bin used by the statistics.
    int last_stat_bin() const;

    // One pass of three-point smoothing of the shown values, bins 1 to N - 1:
    //   s_i := w s_i + (1 - w) / 2 (s_{i-1} + s_{i+1}),
    // starting from the counts when nothing has been smoothed since the last clearing.
    void smooth(double w);

    // mean = sum p c / P; variance = sum p (c - mean)^2 / P; skew and kurtosis the third and
    // fourth standardised moments (a normal distribution has kurtosis 3). P = 0 or a zero
    // variance divides 0 by 0 and throws EInvalidOp.
    void calc_moments();
    // The share of the values inside the range whose bin centre lies above (below) K.
    double prob_above(double K) const;
    double prob_below(double K) const;
    // e^(-r tau) times the mean payoff max(c - K, 0) (max(K - c, 0)) over the values inside the
    // range, taken at bin centres.
    double call_value(double K, double r, double tau) const;
    double put_value(double K, double r, double tau) const;

    double lo = 0;
    double hi = 0;
    double bin_width = 0;
    int counts[bins] = {};
    double smoothed[bins] = {};
    double scratch[bins] = {};
    int total = 0;
    int below = 0;
    int above = 0;
    // The values below lo and above hi as they were, not binned: their sums and sums of
    // squares, accumulated in the order the values came. With `below` and `above` they extend
    // an estimate from the values inside the range to all of them.
    extended below_sum = 0;
    extended below_sum_sq = 0;
    extended above_sum = 0;
    extended above_sum_sq = 0;
    bool is_smoothed = false;
    double mean = 0;
    double variance = 0;
    double skew = 0;
    double kurtosis = 0;

  private:
    int clamp_bin(extended index) const;
    // slot(x) with (x - lo) / w taken as (x - lo) * inverse_width, inverse_width = 1 / w.
    int slot_scaled(double x, double inverse_width) const;
    void count(int slot);
    // Counts the n values into the bins and the two totals; a value outside the range also goes
    // to `outside` (a function of the value).
    template <class Outside> void add_counts(const double* xs, int n, Outside outside);
    // Sum over bins 0..N' of p_i f(c_i), f chosen by the caller; P returned through `share`.
    template <class F> extended weighted_sum(F f, extended& share) const;
};
