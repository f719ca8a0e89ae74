#pragma once

#include "models/brownian/model/brownian_path.h"
#include "models/brownian/model/large_allocator.h"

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
    void reserve(std::int64_t n);
    // How many numbers are kept.
    std::int64_t size() const { return count_; }

    // Up to n numbers e_k, e_{k+1}, ... into e, for k >= 1 at most one past the kept numbers:
    // kept numbers, or when k is one past them, the next batch of the sequence drawn and kept
    // first. Returns how many (at least one), never reaching past the kept numbers: a walk draws
    // a batch only once it needs its first number, so the numbers it does not reach all lie in
    // its last batch and are given back when it ends.
    std::int64_t take(std::int64_t k, std::int64_t n, double* e);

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
    Saved save() const { return {kind_, static_cast<std::size_t>(count_), start_seed_, end_seed_}; }
    // Puts back a state saved from this same sequence (same start seed), numbers drawn since
    // given back.
    void restore(const Saved& saved);

  private:
    void draw_batch();

    // The numbers kept, in one of two forms: a random walk's signs as bits (bit i of word
    // i / 64 is one for e_{i+1} = +1), a Gaussian walk's deviates as doubles.
    StepKind kind_ = StepKind::RandomWalk;
    std::int64_t count_ = 0;
    std::vector<std::uint64_t> signs_;
    LargeVector<double> values_;
    std::uint32_t start_seed_ = 0;
    // The seed after the last kept number.
    std::uint32_t end_seed_ = 0;
    // Where the program's source stood when this walk moved it to end_seed_.
    std::optional<std::uint32_t> moved_from_;
    // The last batch drawn in this walk: its first index and the seed after each of its
    // Gaussian numbers (a sign takes one draw), so that the numbers the walk does not reach can
    // be given back.
    bool batch_open_ = false;
    std::size_t batch_first_ = 0;
    std::uint32_t batch_start_seed_ = 0;
    LargeVector<std::uint32_t> batch_seeds_;
};

// Draws the signs of `count` random-walk steps from the generator state `seed`, the values
// draw_deviate gives from the program's source standing at `seed`, into bits first .. first +
// count - 1 of `words` (bit i of word i / 64, one for +1); the other bits stay as they are.
// `seed` ends after the last one.
void draw_signs(std::uint32_t& seed, std::uint64_t first, std::uint64_t count,
                std::uint64_t* words);

// Draws `count` numbers e of one kind from the generator state `seed`, bit for bit the values
// draw_deviate gives from the program's source standing at `seed`: e[i] and the seed after it,
// seeds_after[i]. `seed` ends after the last one.
void draw_deviates(StepKind kind, std::uint32_t& seed, std::size_t count, double* e,
                   std::uint32_t* seeds_after);

// The number of draws that take the generator from seed `from` to seed `to`: the unique
// d < 2^32 with lcg_advance(from, d) = to (the generator visits every 32-bit seed once per
// period).
std::uint64_t draws_between(std::uint32_t from, std::uint32_t to);
