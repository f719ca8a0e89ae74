/*
 * Runs a secant search that calls mean_at for both points and then target in every pass, so the
 * target may change between passes.
 */
#include "models/interest/model/price_fit.h"

#include "numeric/errors.h"
#include "numeric/extended.h"
#include "numeric/fp_checks.h"

#include <cmath>

double fit_shift(double x0, const std::function<double(double)>& mean_at,
                 const std::function<double()>& target, const FitSettings& settings) {
    double x1 = checked_double(static_cast<extended>(x0) + settings.first_step);
    for (int pass = 1; pass <= settings.max_passes; ++pass) {
        const double f0 = mean_at(x0);
        const double f1 = mean_at(x1);
        const double p = target();
        // With x0 = 0.01, x1 = 0.02, means 90 and 92 and target 93, x2 is 0.02 + 0.01 / 2 * 1 =
        // 0.025.
        const double x2 = checked_double(
            x1 + checked_div(static_cast<extended>(x1) - x0, static_cast<extended>(f1) - f0) *
                     (static_cast<extended>(p) - f1));
        x0 = x1;
        x1 = x2;
        if (std::fabs(f1 - f0) < settings.tolerance)
            return x2;
    }
    throw Exception("Fit to price did not converge");
}
