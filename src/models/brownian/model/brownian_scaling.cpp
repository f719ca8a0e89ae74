/*
 * Rescales a walk to half or twice the time step: drift follows dt, dx follows its square root,
 * keeping dx^2 / dt unchanged up to rounding.
 */
#include "models/brownian/model/brownian_scaling.h"

#include "numeric/extended.h"
#include "numeric/fp_checks.h"

#include <cmath>

namespace {
const extended root_two = std::sqrt(static_cast<extended>(2));
}

StepScale halve_step(const StepScale& s) {
    return {static_cast<double>(s.dt / static_cast<extended>(2)),
            static_cast<double>(s.dx / root_two),
            static_cast<double>(s.drift / static_cast<extended>(2))};
}

// Doubling can exceed a double's range, hence the checked conversions.
StepScale double_step(const StepScale& s) {
    return {checked_double(s.dt * static_cast<extended>(2)), checked_double(s.dx * root_two),
            checked_double(s.drift * static_cast<extended>(2))};
}
