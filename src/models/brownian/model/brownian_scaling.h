#pragma once

// The step parameters that Brownian scaling changes together. Refining the time step by a
// factor c keeps the drift per unit time (drift / dt) and the variance per unit time
// (dx^2 / dt) of the walk: dt' = c dt, drift' = c drift, dx' = sqrt(c) dx.
struct StepScale {
    double dt;
    double dx;
    double drift;
};

// c = 1/2: dt / 2, dx / sqrt 2, drift / 2.
StepScale halve_step(const StepScale& s);
// c = 2: dt * 2, dx * sqrt 2, drift * 2. A value beyond the range of a double throws EOverflow.
StepScale double_step(const StepScale& s);
