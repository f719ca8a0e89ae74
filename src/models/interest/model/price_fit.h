#pragma once

#include <functional>

// A secant search for the shift lambda at which the mean discounted price equals a target.
// Each pass evaluates the mean at x0 and x1 = x0 + step (through mean_at, which may use the
// value as it reads back from a text), reads the target p and moves on by
//   x2 = x1 + (x1 - x0) / (f1 - f0) * (p - f1),   x0 <- x1, x1 <- x2.
// The mean grows monotonically with lambda, so the search stops when a pass changes the mean
// by less than `tolerance` in absolute value, whichever side the target lies on.
struct FitSettings {
    double first_step = 0.0001;
    double tolerance = 0.0001;
    int max_passes = 100;
};

// Returns the final x2. A zero change of the mean divides by zero; more than max_passes passes
// throw "Fit to price did not converge".
double fit_shift(double x0, const std::function<double(double)>& mean_at,
                 const std::function<double()>& target, const FitSettings& settings = {});
