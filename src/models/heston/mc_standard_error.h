#pragma once

#include "models/heston/heston_analytic.h"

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
