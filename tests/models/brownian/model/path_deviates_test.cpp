// The random numbers of a path drawn in batches: the program's source number by number, and
// the distance between two states of the generator.

#include "models/brownian/model/path_deviates.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Batched numbers against the program's own draw_deviate, and the seed after each.
TEST(PathDeviatesBatch, EqualsTheSourceNumberByNumber) {
    for (const StepKind kind : {StepKind::RandomWalk, StepKind::Gaussian}) {
        for (const std::uint32_t start : {0U, 1U, 0x80000000U, 0xFFFFFFFFU, 123456789U}) {
            constexpr std::size_t n = 50000;
            std::vector<double> e(n);
            std::vector<std::uint32_t> after(n);
            std::uint32_t seed = start;
            draw_deviates(kind, seed, n, e.data(), after.data());
            reset_random_seed_for_tests(start);
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_EQ(e[i], draw_deviate(kind)) << i;
                ASSERT_EQ(after[i], random_seed()) << i;
            }
            EXPECT_EQ(seed, random_seed());
        }
    }
}

// Signs written as bits from any position, as a walk that goes on from kept numbers writes
// them: each bit is the sign draw_deviate gives, the bits around the span stay as they were.
TEST(PathDeviatesBatch, SignBitsFromAnyPositionAreTheSourcesSigns) {
    struct Span {
        std::uint64_t first, count;
    };
    for (const Span span : {Span{0, 1}, Span{0, 64}, Span{5, 3}, Span{51, 13}, Span{51, 14},
                            Span{63, 1}, Span{64, 64}, Span{7, 1000}, Span{130, 190}}) {
        const std::uint32_t start = 2654435761U * static_cast<std::uint32_t>(span.first + 1);
        // Around the span, a pattern that must survive.
        std::vector<std::uint64_t> words(8, 0xA5A5A5A5A5A5A5A5U);
        words.resize((span.first + span.count + 63) / 64 + 1, 0x5A5A5A5A5A5A5A5AU);
        const std::vector<std::uint64_t> before = words;
        std::uint32_t seed = start;
        draw_signs(seed, span.first, span.count, words.data());
        reset_random_seed_for_tests(start);
        for (std::uint64_t i = 0; i < 64 * words.size(); ++i) {
            const bool in_span = i >= span.first && i < span.first + span.count;
            const bool expected =
                in_span ? draw_deviate(StepKind::RandomWalk) > 0 : (before[i / 64] >> (i % 64)) & 1;
            ASSERT_EQ((words[i / 64] >> (i % 64)) & 1, expected ? 1U : 0U)
                << span.first << "+" << span.count << " bit " << i;
        }
        EXPECT_EQ(seed, random_seed());
    }
}

// draws_between inverts lcg_advance, over seeds and distances of every size up to 2^32 - 1.
TEST(PathDeviates, DrawsBetweenInvertsTheGenerator) {
    for (const std::uint32_t from : {0U, 1U, 12345U, 0xffffffffU})
        for (const std::uint64_t d :
             {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{56}, std::uint64_t{1} << 31,
              (std::uint64_t{1} << 32) - 1, std::uint64_t{0x9e3779b9}})
            EXPECT_EQ(draws_between(from, lcg_advance(from, d)), d) << from << " " << d;
}

} // namespace
