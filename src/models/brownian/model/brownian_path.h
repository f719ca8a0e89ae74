#pragma once

#include "numeric/extended.h"
#include "numeric/fp_checks.h"

#include <cstdint>
#include <limits>
#include <utility>

// One sample path of a discrete-time walk, started at (0, So):
//   t_k = t_{k-1} + dt                          (by repeated addition, so rounding accumulates)
//   m_k = drift + dx * e_k                      (drift and dx are per step, not per unit time)
//   y_k = y_{k-1} + m_k                         (arithmetic)
//   y_k = y_{k-1} * (1 + m_k / So)              (geometric: relative to the starting level)
// where e_k is +1 or -1 with equal chance (random walk) or a standard normal deviate (Gaussian
// walk). The walk goes on while t <= t_end before the step, so the last point is the first time
// beyond t_end and the path always crosses the right edge of the view.

enum class StepKind { RandomWalk, Gaussian };

struct PathParams {
    double dt = 1;    // time step, > 0; the path needs about t_end / dt steps
    double dx = 1;    // step size: e_k is scaled by it (half the spread of a random-walk step,
                      // the standard deviation of a Gaussian one)
    double drift = 0; // mean of one step, in level units per step
    double So = 10;   // starting level; a geometric step is the relative change m / So
    StepKind kind = StepKind::RandomWalk;
    bool geometric = false;
};

// A point of the path: step 0 is the start (0, So); step k >= 1 ends the k-th segment.
struct PathPoint {
    std::int64_t step;
    double t;
    double y;
};

// A repaint must finish: a path that would need more steps than this to cross the view is
// refused instead of drawn.
constexpr std::int64_t max_path_steps = 10'000'000;

// Steps from t = 0 until t passes t_end, in exact arithmetic: floor(t_end / dt) + 1 for
// t_end >= 0, none for t_end < 0 (dt > 0).
extended steps_to_cross(double dt, double t_end);

// Refuses a time step that would make the walk run without end or for too long: throws
// Exception "dt must be greater than 0" for dt <= 0 and "dt is too small for this view" when
// crossing to t_end needs more than max_path_steps steps. When this passes, t + dt > t for every
// t <= t_end (a step below the rounding of t would need over 2^52 steps), so the walk ends.
void check_time_step(double dt, double t_end);

// The random number e of one step, drawn from the program's random source: a lattice choice of
// -1 or +1 (random walk) or one deviate by Marsaglia's polar method (Gaussian).
double draw_deviate(StepKind kind);

// The step m = drift + dx * e.
inline extended path_step(double drift, double dx, double e) {
    return static_cast<extended>(drift) + static_cast<extended>(dx) * e;
}

// A sum held as a double: the checked conversion (which throws) only for a value that does
// not fit, so that the walk's loop stays short.
inline double fitting_double(extended v) {
    constexpr extended largest = std::numeric_limits<double>::max();
    if (!(v <= largest && v >= -largest)) [[unlikely]]
        return checked_double(v);
    return static_cast<double>(v);
}

// The level after a step m. Division by So = 0 and levels beyond the range of a double are
// floating-point faults and throw before a bad level can be drawn.
inline double next_level(double y, extended m, double So, bool geometric) {
    if (geometric)
        return checked_double(y * (checked_div(m, So) + 1));
    return fitting_double(y + m);
}

// t + dt, held as a double; a sum beyond the range of a double throws EOverflow.
inline double next_time(double t, double dt) {
    return fitting_double(static_cast<extended>(t) + dt);
}

// Walks a path up to the first time beyond t_end with the random numbers e_k = deviate(k),
// asked for in order k = 1, 2, ..., calling visit(PathPoint) for the start and for the end of
// every segment, in order. Nothing is visited when the time step is refused.
template <class Deviate, class Visitor>
void walk_path_with(const PathParams& p, double t_end, Deviate&& deviate, Visitor&& visit) {
    check_time_step(p.dt, t_end);
    double t = 0;
    double y = p.So;
    visit(PathPoint{0, t, y});
    for (std::int64_t k = 1; t <= t_end; ++k) {
        t = next_time(t, p.dt);
        y = next_level(y, path_step(p.drift, p.dx, deviate(k)), p.So, p.geometric);
        visit(PathPoint{k, t, y});
    }
}

// Walks one new path, drawing its random numbers from the program's source.
template <class Visitor> void walk_path(const PathParams& p, double t_end, Visitor&& visit) {
    walk_path_with(
        p, t_end, [&](std::int64_t) { return draw_deviate(p.kind); }, std::forward<Visitor>(visit));
}
