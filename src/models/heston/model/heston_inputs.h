#pragma once

#include "models/heston/model/heston_model.h"
#include "numeric/extended.h"

// The last grid index of an axis from the range typed for it: trunc((to - from) / step + 0.01),
// so that a range of a whole number of steps keeps its last point despite rounding. A zero step
// throws EZeroDivide (EInvalidOp when the range is empty too).
extended heston_grid_last(double from, double to, double step);

// The values a press of "Monte Carlo" reads from the Heston window's boxes, in the order it
// reads them: the two ranges of the grid, the model and the number of runs at every point.
struct HestonInputs {
    // Points per axis of the grid, indices 0..100.
    static constexpr int grid_size = 101;

    double rho_from = 0, rho_to = 0, rho_step = 0;
    double gamma_from = 0, gamma_to = 0, gamma_step = 0;
    HestonModel model;
    int runs = 0;

    extended last_rho() const { return heston_grid_last(rho_from, rho_to, rho_step); }
    extended last_gamma() const { return heston_grid_last(gamma_from, gamma_to, gamma_step); }
    // The grid of these values, each last index held to -1..100 (rho's computed first).
    HestonGrid grid() const;

    bool operator==(const HestonInputs&) const = default;
};

// A last index from heston_grid_last held to -1..100.
int heston_clamped_last(extended last);
