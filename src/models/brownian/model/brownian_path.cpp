#include "models/brownian/model/brownian_path.h"

#include "numeric/errors.h"
#include "numeric/fp_checks.h"
#include "numeric/random.h"

#include <cmath>

extended steps_to_cross(double dt, double t_end) {
    if (t_end < 0)
        return 0;
    // Extended range: t_end / dt stays finite even for the smallest denormal dt.
    return std::floor(static_cast<extended>(t_end) / dt) + 1;
}

void check_time_step(double dt, double t_end) {
    if (!(dt > 0))
        throw Exception("dt must be greater than 0");
    if (steps_to_cross(dt, t_end) > max_path_steps)
        throw Exception("dt is too small for this view");
}

double draw_deviate(StepKind kind) {
    // e = -1 or +1: the grid from -1 to 1 with spacing 2 has exactly these two points.
    return kind == StepKind::RandomWalk ? lattice_random(-1, 1, 2) : polar_gauss_random();
}
