#pragma once

#include "numeric/extended.h"

#include <functional>
#include <optional>

// The distribution of the share price at expiry of the last lattice evaluation, under P and
// under Q. The tables are written by the lattice at positions 0..n and keep older values above
// n; a reader looks at positions 0..n of the current step count only.
inline constexpr int terminal_table_size = 1001;

// The terminal column of the lattice as the distribution window reads it: price, P and Q by
// position j (0 the all-up node). Entries above the current step count keep what a longer
// lattice wrote there.
struct TerminalTables {
    double price[terminal_table_size] = {};
    double p[terminal_table_size] = {};
    double q[terminal_table_size] = {};
};

struct TerminalPoint {
    int j = 0;
    double x = 0; // the price, or its logarithm
    double p = 0;
    double q = 0;
};

// What one pass over the points gathers: the probability-weighted sums and the extent of the
// points, for the means  sum_px / sum_p  and  sum_qx / sum_q  and for fitting the view.
struct TerminalSummary {
    extended sum_px = 0;
    extended sum_p = 0;
    extended sum_qx = 0;
    extended sum_q = 0;
    double min_x = 1e10;
    double max_x = -1e10;
    double max_probability = 0;
};

// The x of a terminal price: ln price when logarithmic (a price <= 0 throws EZeroDivide or
// EInvalidOp), the price itself otherwise.
double terminal_x(double price, bool logarithmic);

// True when either measure has any probability among positions 0..n; before any evaluation
// the tables hold only zeros and there is nothing to show.
bool has_probability_mass(const double* p, const double* q, int n);

// Visits the points j = 0..n in order (the visitor sees each one as soon as its x is known)
// and gathers their sums and extent.
TerminalSummary scan_terminal_points(const double* price, const double* p, const double* q, int n,
                                     bool logarithmic,
                                     const std::function<void(const TerminalPoint&)>& visit);

// sum_wx / sum_w; nothing when the weights add up to 0.
std::optional<double> weighted_mean(extended sum_wx, extended sum_w);
