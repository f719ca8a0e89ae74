/*
 * Walks a path in blocks, carrying time, level and counts from one call to the next so that
 * successive blocks continue one path.
 */
#include "models/brownian/model/block_walk.h"

BlockWalk::BlockWalk(const PathParams& p, double t_end) : p_(p), t_end_(t_end), y_(p.So) {
    check_time_step(p.dt, t_end);
}

std::int64_t BlockWalk::walk(const double* e, std::int64_t n, double* out) {
    return p_.geometric ? walk_kind<true>(e, n, out) : walk_kind<false>(e, n, out);
}

template <bool Geometric>
std::int64_t BlockWalk::walk_kind(const double* e, std::int64_t n, double* out) {
    const double dt = p_.dt;
    const double drift = p_.drift;
    const double dx = p_.dx;
    const double So = p_.So;
    const double t_end = t_end_;
    double t = t_;
    double y = y_;
    std::int64_t i = 0;
    // Set while a step has taken its number and its level is not yet made.
    bool taken = false;
    try {
        for (; i < n && t <= t_end; ++i) {
            t = next_time(t, dt);
            taken = true;
            y = next_level(y, path_step(drift, dx, e[i]), So, Geometric);
            taken = false;
            out[i] = y;
        }
    } catch (...) {
        // Here i counts completed steps. If next_level throws at i = 3 in the first block, steps()
        // gives 3 but numbers_used() gives 4; t is already advanced, y still the last good level.
        k_ += i;
        used_ = k_ + (taken ? 1 : 0);
        t_ = t;
        y_ = y;
        throw;
    }
    k_ += i;
    used_ = k_;
    t_ = t;
    y_ = y;
    return i;
}
