#pragma once

#include "models/brownian/brownian_path.h"

#include <algorithm>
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
    // Room for n numbers, so that a long walk does not move them as they grow.
    void reserve(std::int64_t n) {
        values_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    }
    // How many numbers are kept.
    std::int64_t size() const { return static_cast<std::int64_t>(values_.size()); }

    // e_k for k >= 1, when k is at most one past the kept numbers: a kept number, or the next
    // one of the sequence, drawn and kept. New numbers are drawn a batch at a time; the ones a
    // walk does not reach are given back when it ends.
    double at(std::int64_t k) {
        if (k > size())
            draw_batch();
        return values_[static_cast<std::size_t>(k - 1)];
    }

    // Ends a walk that asked for e_1 .. e_steps: numbers drawn beyond them are given back, as if
    // never drawn, and the program's source is put where the class comment says.
    void end_walk(std::int64_t steps);

    // The state of the sequence as it stands, to be put back after a walk whose picture is
    // abandoned (kept numbers and seeds; the program's source is not part of it).
    struct Saved {
        StepKind kind;
        std::size_t size;
        std::uint32_t start_seed;
        std::uint32_t end_seed;
    };
    Saved save() const { return {kind_, values_.size(), start_seed_, end_seed_}; }
    // Puts back a state saved from this same sequence (same start seed), numbers drawn since
    // given back.
    void restore(const Saved& saved);

  private:
    void draw_batch();

    StepKind kind_ = StepKind::RandomWalk;
    std::vector<double> values_;
    std::uint32_t start_seed_ = 0;
    // The seed after the last kept number.
    std::uint32_t end_seed_ = 0;
    // Where the program's source stood when this walk moved it to end_seed_.
    std::optional<std::uint32_t> moved_from_;
    // The last batch drawn in this walk: its first index in values_ and the seed after each of
    // its numbers, so that the numbers the walk does not reach can be given back.
    bool batch_open_ = false;
    std::size_t batch_first_ = 0;
    std::uint32_t batch_start_seed_ = 0;
    std::vector<std::uint32_t> batch_seeds_;
};

// Draws `count` numbers e of one kind from the generator state `seed`, bit for bit the values
// draw_deviate gives from the program's source standing at `seed`: e[i] and the seed after it,
// seeds_after[i]. `seed` ends after the last one.
void draw_deviates(StepKind kind, std::uint32_t& seed, std::size_t count, double* e,
                   std::uint32_t* seeds_after);

// The number of draws that take the generator from seed `from` to seed `to`: the unique
// d < 2^32 with lcg_advance(from, d) = to (the generator visits every 32-bit seed once per
// period).
std::uint64_t draws_between(std::uint32_t from, std::uint32_t to);
