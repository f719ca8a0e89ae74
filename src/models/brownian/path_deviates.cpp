#include "models/brownian/path_deviates.h"

#include "numeric/random.h"

void PathDeviates::start(StepKind kind) {
    start_at(kind, random_seed());
}

void PathDeviates::start_at(StepKind kind, std::uint32_t seed) {
    kind_ = kind;
    values_.clear();
    start_seed_ = seed;
    end_seed_ = seed;
    moved_from_.reset();
}

double PathDeviates::draw_next() {
    // A first path draws straight from the source; a walk again after other draws takes the
    // source to the end of this sequence first.
    if (!moved_from_ && random_seed() != end_seed_) {
        moved_from_ = random_seed();
        set_random_seed(end_seed_);
    }
    const double e = draw_deviate(kind_);
    values_.push_back(e);
    end_seed_ = random_seed();
    return e;
}

void PathDeviates::end_walk() {
    if (!moved_from_)
        return;
    const std::uint32_t before = *moved_from_;
    moved_from_.reset();
    if (draws_between(start_seed_, before) > draws_between(start_seed_, end_seed_))
        set_random_seed(before);
}

// The low k bits of the generator's seed run through all 2^k values with period 2^k (the
// multiplier is 1 mod 4 and the increment odd). So once the low k bits of `from` match those of
// `to`, steps of 2^k draws keep them, and one such step flips bit k: the distance is found bit by
// bit, low to high, taking the step of 2^k draws exactly when bit k still differs.
std::uint64_t draws_between(std::uint32_t from, std::uint32_t to) {
    std::uint64_t distance = 0;
    std::uint32_t seed = from;
    for (int k = 0; k < 32 && seed != to; ++k) {
        const std::uint32_t bit = std::uint32_t{1} << k;
        if ((seed ^ to) & bit) {
            seed = lcg_advance(seed, std::uint64_t{1} << k);
            distance |= bit;
        }
    }
    return distance;
}
