#pragma once

#include "models/brownian/brownian_path.h"

#include <cstdint>
#include <optional>
#include <vector>

// The random numbers e_1, e_2, ... of the path on the screen, kept so that the same path can be
// walked again with other parameters (common random numbers): a new dx, drift or So then shows
// only its own effect on the path. A walk that needs more numbers than the path drew (a smaller
// dt) takes the next ones of the same sequence, from where the kept numbers end.
//
// The program's random source is shared by every window, so a walk that draws past the kept
// numbers while the source stands elsewhere moves it to the end of the sequence for the walk and,
// when the walk ends (end_walk), leaves it after the furthest number the sequence has used, or
// where it stood when that is further on. Later draws are then numbers no path has shown, and a
// walk that draws nothing new leaves the source untouched.
class PathDeviates {
  public:
    // A new sequence of the given kind, drawn from the program's source as it stands now.
    void start(StepKind kind);
    // A new sequence that begins at `seed`: the path that was drawn from there.
    void start_at(StepKind kind, std::uint32_t seed);

    StepKind kind() const { return kind_; }
    // The seed where the sequence begins.
    std::uint32_t start_seed() const { return start_seed_; }
    // How many numbers are kept.
    std::int64_t size() const { return static_cast<std::int64_t>(values_.size()); }

    // e_k for k >= 1, when k is at most one past the kept numbers: a kept number, or the next
    // one of the sequence, drawn and kept.
    double at(std::int64_t k) {
        if (k <= size())
            return values_[static_cast<std::size_t>(k - 1)];
        return draw_next();
    }

    // Ends a walk: puts the program's source where the class comment says.
    void end_walk();

  private:
    double draw_next();

    StepKind kind_ = StepKind::RandomWalk;
    std::vector<double> values_;
    std::uint32_t start_seed_ = 0;
    // The seed after the last kept number.
    std::uint32_t end_seed_ = 0;
    // Where the program's source stood when this walk moved it to end_seed_.
    std::optional<std::uint32_t> moved_from_;
};

// The number of draws that take the generator from seed `from` to seed `to`: the unique
// d < 2^32 with lcg_advance(from, d) = to (the generator visits every 32-bit seed once per
// period).
std::uint64_t draws_between(std::uint32_t from, std::uint32_t to);
