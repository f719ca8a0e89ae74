#include "models/brownian/model/path_deviates.h"

#include "models/brownian/engine/polar_batch.h"
#include "numeric/random.h"

#include <algorithm>

void PathDeviates::start(StepKind kind) {
    start_at(kind, random_seed());
}

void PathDeviates::start_at(StepKind kind, std::uint32_t seed) {
    kind_ = kind;
    count_ = 0;
    signs_.clear();
    values_.clear();
    start_seed_ = seed;
    end_seed_ = seed;
    moved_from_.reset();
}

namespace {
// Numbers drawn at once: enough to spread the call's cost, few enough that the ones a short
// walk does not use cost nothing to give back.
constexpr std::size_t batch_size = 4096;
} // namespace

void PathDeviates::draw_batch() {
    // A first path draws straight from the source; a walk again after other draws takes the
    // source to the end of this sequence first.
    if (!moved_from_ && random_seed() != end_seed_) {
        moved_from_ = random_seed();
        set_random_seed(end_seed_);
    }
    // Batches grow with the path, so that a long one is drawn in large strides.
    // Within the room reserved for the walk, so that the numbers do not move.
    const auto kept = static_cast<std::size_t>(count_);
    const std::size_t capacity =
        kind_ == StepKind::RandomWalk ? 64 * signs_.capacity() : values_.capacity();
    const std::size_t room = capacity - kept;
    std::size_t count = std::max(batch_size, kept / 8);
    if (room >= batch_size)
        count = std::min(count, room);
    batch_open_ = true;
    batch_first_ = kept;
    batch_start_seed_ = end_seed_;
    std::uint32_t seed = end_seed_;
    if (kind_ == StepKind::RandomWalk) {
        signs_.resize((kept + count + 63) / 64);
        draw_signs(seed, kept, count, signs_.data());
    } else {
        batch_seeds_.resize(count);
        values_.resize(kept + count);
        draw_deviates(kind_, seed, count, values_.data() + kept, batch_seeds_.data());
    }
    count_ = static_cast<std::int64_t>(kept + count);
    end_seed_ = seed;
    set_random_seed(seed);
}

std::int64_t PathDeviates::take(std::int64_t k, std::int64_t n, double* e) {
    if (k > count_)
        draw_batch();
    const std::int64_t m = std::min(n, count_ - k + 1);
    const auto first = static_cast<std::size_t>(k - 1);
    if (kind_ == StepKind::RandomWalk) {
        // 2 b - 1 for the sign bit b: no branch on a bit that is as likely one as zero.
        for (std::int64_t j = 0; j < m; ++j) {
            const std::size_t i = first + static_cast<std::size_t>(j);
            const auto bit = static_cast<int>((signs_[i >> 6] >> (i & 63)) & 1U);
            e[j] = static_cast<double>(2 * bit - 1);
        }
    } else {
        std::copy_n(values_.data() + first, m, e);
    }
    return m;
}

void PathDeviates::reserve(std::int64_t n) {
    const auto numbers = static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
    if (kind_ == StepKind::RandomWalk)
        signs_.reserve((numbers + 63) / 64);
    else
        values_.reserve(numbers);
}

void PathDeviates::restore(const Saved& saved) {
    kind_ = saved.kind;
    start_seed_ = saved.start_seed;
    end_seed_ = saved.end_seed;
    count_ = std::min(count_, static_cast<std::int64_t>(saved.size));
    values_.resize(std::min(values_.size(), saved.size));
    batch_open_ = false;
    moved_from_.reset();
}

void PathDeviates::end_walk(std::int64_t steps) {
    if (batch_open_) {
        batch_open_ = false;
        // Numbers beyond the walk's last step go back, and the source with them when it stands
        // where the batch left it.
        const std::size_t keep =
            std::max(batch_first_, static_cast<std::size_t>(std::max<std::int64_t>(steps, 0)));
        if (keep < static_cast<std::size_t>(count_)) {
            const std::uint32_t drawn_to = end_seed_;
            count_ = static_cast<std::int64_t>(keep);
            if (kind_ == StepKind::RandomWalk) {
                end_seed_ = lcg_advance(batch_start_seed_, keep - batch_first_);
            } else {
                values_.resize(keep);
                end_seed_ = keep == batch_first_ ? batch_start_seed_
                                                 : batch_seeds_[keep - batch_first_ - 1];
            }
            if (random_seed() == drawn_to)
                set_random_seed(end_seed_);
        }
    }
    if (!moved_from_)
        return;
    const std::uint32_t before = *moved_from_;
    moved_from_.reset();
    if (draws_between(start_seed_, before) > draws_between(start_seed_, end_seed_))
        set_random_seed(before);
}

void draw_signs(std::uint32_t& seed, std::uint64_t first, std::uint64_t count,
                std::uint64_t* words) {
    // lattice_random(-1, 1, 2) takes uniform_int(2), the top bit of the next seed, as the index
    // k of the grid point -1 + 2 k: the sign is +1 exactly when that bit is one. Whole words are
    // gathered in a register, a partial word at either end merged into what is there.
    std::uint64_t i = first;
    const std::uint64_t end = first + count;
    while (i < end) {
        const std::uint64_t word = i >> 6;
        const unsigned low = static_cast<unsigned>(i & 63);
        const unsigned high = static_cast<unsigned>(std::min<std::uint64_t>(64, end - 64 * word));
        std::uint64_t bits = 0;
        for (unsigned b = low; b < high; ++b) {
            seed = lcg_next(seed);
            bits |= static_cast<std::uint64_t>(seed >> 31) << b;
        }
        const std::uint64_t span =
            (high == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << high) - 1) &
            ~((std::uint64_t{1} << low) - 1);
        words[word] = (words[word] & ~span) | bits;
        i = 64 * word + high;
    }
}

void draw_deviates(StepKind kind, std::uint32_t& seed, std::size_t count, double* e,
                   std::uint32_t* seeds_after) {
    if (kind == StepKind::RandomWalk) {
        // lattice_random(-1, 1, 2) takes uniform_int(2), the top bit of the next seed, as the
        // index k of the grid point -1 + 2 k.
        for (std::size_t i = 0; i < count; ++i) {
            seed = lcg_next(seed);
            e[i] = (seed >> 31) != 0 ? 1.0 : -1.0;
            seeds_after[i] = seed;
        }
        return;
    }
    polar_gauss_batch(seed, count, e, seeds_after);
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
