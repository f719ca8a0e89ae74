/*
 * Both estimates walk the table's bins once, adding up payoffs, their squares and the in-the-money
 * count in extended precision, then turn these sums into a mean, a variance and a proportion. The
 * first divides by the values inside the range; the second adds the tail sums and divides by every
 * run.
 */
#include "models/heston/model/mc_standard_error.h"

#include "models/heston/model/freq_table.h"
#include "numeric/errors.h"
#include "numeric/extended.h"
#include "numeric/fp_checks.h"

#include <algorithm>
#include <cmath>

McStandardErrors mc_standard_errors(const Tfreq& table, double strike, double rate, double tau,
                                    HestonOption type) {
    const bool call = type == HestonOption::call;
    extended n = 0, sum = 0, sum_sq = 0, in_money = 0;
    for (int i = 0; i <= table.last_stat_bin(); ++i) {
        const extended count = table.counts[i];
        // With lo = 0 and bin_width = 2, bin 3 has its centre at 7.
        const extended centre =
            i * static_cast<extended>(table.bin_width) + table.lo + table.bin_width / 2.0L;
        const extended payoff = call ? centre - strike : strike - centre;
        n += count;
        // A centre exactly at the strike is not in the money; such bins still count in n.
        if (payoff > 0) {
            sum += count * payoff;
            sum_sq += count * payoff * payoff;
            in_money += count;
        }
    }
    // The variance below divides by n - 1.
    if (n < 2)
        throw EInvalidOp();
    // For a call with K = 100, 3 values at centre 99 and 1 at 103 give mean 0.75, variance (9 -
    // 2.25) / 3 = 2.25 and an undiscounted error of 0.75.
    const extended mean = sum / n;
    // The unbiased sample variance, never below 0 after rounding.
    const extended var = std::max<extended>((sum_sq - n * mean * mean) / (n - 1), 0);
    const extended p = in_money / n;
    McStandardErrors e;
    e.value = checked_double(checked_exp(-static_cast<extended>(rate) * tau) * std::sqrt(var / n));
    e.prob_itm = static_cast<double>(std::sqrt(p * (1 - p) / (n - 1)));
    e.samples = static_cast<int>(n);
    return e;
}

bool mc_all_runs_estimate(const Tfreq& table, double strike, double rate, double tau,
                          HestonOption type, McEstimate& out) {
    // Written as a negation so that a NaN strike is refused too; out is then left untouched.
    if (!(strike >= table.lo && strike <= table.hi))
        return false;
    const bool call = type == HestonOption::call;
    const extended K = strike;
    extended sum = 0, sum_sq = 0, in_money = 0;
    for (int i = 0; i <= table.last_stat_bin(); ++i) {
        const extended centre =
            i * static_cast<extended>(table.bin_width) + table.lo + table.bin_width / 2.0L;
        const extended payoff = call ? centre - K : K - centre;
        if (payoff > 0) {
            sum += table.counts[i] * payoff;
            sum_sq += table.counts[i] * payoff * payoff;
            in_money += table.counts[i];
        }
    }
    // The tail on the money side: every price there pays S - K (call) or K - S (put).
    const extended tail = call ? table.above : table.below;
    const extended tail_sum = call ? table.above_sum : table.below_sum;
    const extended tail_sum_sq = call ? table.above_sum_sq : table.below_sum_sq;
    const extended sign = call ? 1 : -1;
    // The sign turns sum S - K n into K n - sum S for a put. For a call with K = 100 and prices
    // 110 and 120 above the range this adds 230 - 200 = 30.
    sum += sign * (tail_sum - K * tail);
    // Squares need no sign: the same two prices add 26500 - 46000 + 20000 = 500, which is 10² +
    // 20².
    sum_sq += tail_sum_sq - 2 * K * tail_sum + K * K * tail;
    in_money += tail;

    const extended n = table.total;
    if (n < 2)
        throw EInvalidOp();
    const extended mean = sum / n;
    const extended var = std::max<extended>((sum_sq - n * mean * mean) / (n - 1), 0);
    const extended p = in_money / n;
    const extended discount = checked_exp(-static_cast<extended>(rate) * tau);
    out.value = checked_double(discount * mean);
    out.prob_itm = static_cast<double>(p);
    out.errors.value = checked_double(discount * std::sqrt(var / n));
    out.errors.prob_itm = static_cast<double>(std::sqrt(p * (1 - p) / (n - 1)));
    out.errors.samples = table.total;
    return true;
}
