#pragma once

#include "models/brownian/model/brownian_path.h"

#include <cstdint>

// The walk of walk_path_with, a block of steps at a time: the same arithmetic step for step, so
// the same levels, with the random numbers read from an array and the levels written to one. A
// path of millions of steps then runs in a tight loop, and whatever stores or draws it works a
// block at a time.
class BlockWalk {
  public:
    // Refuses a time step as walk_path_with does (throws).
    BlockWalk(const PathParams& p, double t_end);

    // The level at step 0, t = 0.
    double start() const { return p_.So; }
    // The walk has passed t_end: no more steps.
    bool ended() const { return !(t_ <= t_end_); }
    // Steps walked, each with its level written.
    std::int64_t steps() const { return k_; }
    // Random numbers taken: the steps walked, and a step that failed after taking its number.
    std::int64_t numbers_used() const { return used_; }

    // Walks on by up to n steps, step i with the random number e[i], writing its level to
    // out[i], and stops early once t passes t_end; returns the steps walked. A step that fails
    // (a time or level beyond the range of a double, a geometric step with So = 0) throws, the
    // steps before it written and counted.
    std::int64_t walk(const double* e, std::int64_t n, double* out);

  private:
    template <bool Geometric> std::int64_t walk_kind(const double* e, std::int64_t n, double* out);

    PathParams p_;
    double t_end_;
    double t_ = 0;
    double y_;
    std::int64_t k_ = 0;
    std::int64_t used_ = 0;
};
