/*
 * Turns the typed axis ranges into the bounded index grid that the sweep loops over.
 */
#include "models/heston/model/heston_inputs.h"

#include "numeric/fp_checks.h"

#include <algorithm>
#include <cmath>

extended heston_grid_last(double from, double to, double step) {
    return std::trunc(checked_div(static_cast<extended>(to) - from, step) + 0.01L);
}

int heston_clamped_last(extended last) {
    // Clamping comes before the cast because a huge quotient would not fit an int; -1 makes an
    // axis loop run zero times.
    return static_cast<int>(std::clamp(last, extended{-1}, extended{HestonInputs::grid_size - 1}));
}

HestonGrid HestonInputs::grid() const {
    HestonGrid g;
    g.rho_from = rho_from;
    g.rho_step = rho_step;
    g.gamma_from = gamma_from;
    g.gamma_step = gamma_step;
    g.last_rho = heston_clamped_last(last_rho());
    g.last_gamma = heston_clamped_last(last_gamma());
    return g;
}
