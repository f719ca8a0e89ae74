/*
 * Reduces the terminal column of the lattice to a few sums and extents in one pass, handing each
 * point to a visitor on the way. The means come afterwards, when weighted_mean divides a pair of
 * the gathered sums.
 */
#include "models/binomial/model/terminal_distribution.h"

#include "numeric/fp_checks.h"

double terminal_x(double price, bool logarithmic) {
    return logarithmic ? checked_double(checked_ln(price)) : price;
}

bool has_probability_mass(const double* p, const double* q, int n) {
    extended sum_p = 0;
    extended sum_q = 0;
    for (int j = 0; j <= n; ++j) {
        sum_p += p[j];
        sum_q += q[j];
    }
    return sum_p != 0 || sum_q != 0;
}

TerminalSummary scan_terminal_points(const double* price, const double* p, const double* q, int n,
                                     bool logarithmic,
                                     const std::function<void(const TerminalPoint&)>& visit) {
    TerminalSummary s;
    for (int j = 0; j <= n; ++j) {
        const TerminalPoint point{j, terminal_x(price[j], logarithmic), p[j], q[j]};
        // The visitor runs before the next price is converted, so if a later logarithm throws, the
        // earlier points have been visited but no summary is returned.
        visit(point);
        // The cast comes first so that the product is formed in extended precision.
        s.sum_px += static_cast<extended>(point.x) * point.p;
        s.sum_p += point.p;
        s.sum_qx += static_cast<extended>(point.x) * point.q;
        s.sum_q += point.q;
        if (point.x > s.max_x)
            s.max_x = point.x;
        // Not an else: the first point, say x = 100, must replace both starting extents, -1e10 and
        // 1e10.
        if (point.x < s.min_x)
            s.min_x = point.x;
        if (point.p > s.max_probability)
            s.max_probability = point.p;
        if (point.q > s.max_probability)
            s.max_probability = point.q;
    }
    return s;
}

std::optional<double> weighted_mean(extended sum_wx, extended sum_w) {
    if (sum_w == 0)
        return std::nullopt;
    return checked_double(checked_div(sum_wx, sum_w));
}
