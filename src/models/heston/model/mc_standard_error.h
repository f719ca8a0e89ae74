#pragma once

#include "models/heston/model/heston_analytic.h"

class Tfreq;

// The standard errors of the Monte Carlo estimates that a frequency table gives for an option:
// the value e^(-r tau) mean(X) and the probability of ending in the money mean(1[ITM]), both
// taken, as the table's read-out takes them, over the n values inside the table's range with
// each value at its bin centre c (X = max(c - K, 0) for a call, max(K - c, 0) for a put; ITM is
// c > K for a call and c < K for a put). With s^2 the unbiased sample variance,
//   se(value) = e^(-r tau) s_X / sqrt(n),   se(prob) = sqrt(p (1 - p) / (n - 1)).
// The binning error (payoffs at bin centres, values outside the range left out) is not part of
// it.
struct McStandardErrors {
    double value = 0;
    double prob_itm = 0;
    int samples = 0; // n, the values inside the range
};

// Fewer than two values inside the range leave no variance estimate: throws EInvalidOp, as the
// table's own statistics do for an empty range.
McStandardErrors mc_standard_errors(const Tfreq& table, double strike, double rate, double tau,
                                    HestonOption type);

// The Monte Carlo estimates of an option over every run of a table, with their standard errors.
// The table's own read-out leaves out the runs beyond its range, which biases it whenever they
// are many (a call loses the upper tail). Here the n = total runs all count: the values inside
// the range at their bin centres c as above, and those outside at their exact prices through
// the table's sums of them. For a call with strike K in [lo, hi] every price above hi is in the
// money, so with A the runs above the range,
//   sum X   = sum_{c > K} count (c - K) + (sum_A S - K |A|),
//   sum X^2 = sum_{c > K} count (c - K)^2 + (sum_A S^2 - 2 K sum_A S + K^2 |A|),
// and a put takes the runs below the range likewise with K - S. Then
//   value = e^(-r tau) sum X / n,  prob = (in-money count) / n,
//   se(value) = e^(-r tau) s_X / sqrt(n),  se(prob) = sqrt(p (1 - p) / (n - 1)).
// A strike outside [lo, hi] would need the prices beyond the range one by one: no estimate.
struct McEstimate {
    double value = 0;
    double prob_itm = 0;
    McStandardErrors errors; // samples = n, every run
};

// False when the strike lies outside the table's range; fewer than two runs throw EInvalidOp.
bool mc_all_runs_estimate(const Tfreq& table, double strike, double rate, double tau,
                          HestonOption type, McEstimate& out);
