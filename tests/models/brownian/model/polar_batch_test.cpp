// Batched polar deviates: every number and every seed after it bit for bit those of
// polar_gauss_from, on each instruction set the processor has, over long stretches and at the
// edges of the method (s next to 0 and 1, u = 0, rejected pairs).

#include "models/brownian/engine/polar_batch.h"
#include "numeric/extended.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

std::vector<PolarKernel> kernels() {
    std::vector<PolarKernel> all;
    for (const PolarKernel k : {PolarKernel::portable, PolarKernel::avx2, PolarKernel::avx512})
        if (polar_kernel_available(k))
            all.push_back(k);
    return all;
}

std::uint64_t bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// The seed whose next draw is s: the generator s -> 134775813 s + 1 (mod 2^32) run backwards,
// with the multiplier's inverse mod 2^32 by Newton's iteration x -> x (2 - a x), which doubles
// the correct low bits each time (a x = 1 mod 8 already for x = a, as a = 5 mod 8).
std::uint32_t seed_before(std::uint32_t s) {
    constexpr std::uint32_t a = 134775813U;
    std::uint32_t inverse = a;
    for (int i = 0; i < 5; ++i)
        inverse *= 2U - a * inverse;
    EXPECT_EQ(a * inverse, 1U);
    return (s - 1U) * inverse;
}

// N = a^2 + b^2, a = s1 - 2^31, b = s2 - 2^31 with s2 the draw after s1: s = N / 2^62.
std::uint64_t pair_n(std::uint32_t s1) {
    const std::int64_t a = static_cast<std::int64_t>(s1) - (std::int64_t{1} << 31);
    const std::int64_t b =
        static_cast<std::int64_t>(s1 * 134775813U + 1U) - (std::int64_t{1} << 31);
    return static_cast<std::uint64_t>(a * a) + static_cast<std::uint64_t>(b * b);
}

// The scalar reference: count deviates from `start` and the seed after each.
struct Stretch {
    std::vector<double> e;
    std::vector<std::uint32_t> after;
};
Stretch scalar_stretch(std::uint32_t start, std::size_t count) {
    Stretch s{std::vector<double>(count), std::vector<std::uint32_t>(count)};
    std::uint32_t seed = start;
    for (std::size_t i = 0; i < count; ++i) {
        s.e[i] = polar_gauss_from(seed);
        s.after[i] = seed;
    }
    return s;
}

// Millions of deviates from a few seeds, drawn in calls of uneven sizes (a call ends where the
// next begins): each deviate, each seed after, and few enough taking the extended evaluation
// (a bound too wide, or wrong, shows there).
TEST(PolarBatch, EqualsTheScalarDeviatesOverLongStretches) {
    constexpr std::size_t count = 5'000'000;
    for (const std::uint32_t start : {0U, 0x9E3779B9U}) {
        const Stretch want = scalar_stretch(start, count);
        for (const PolarKernel kernel : kernels()) {
            SCOPED_TRACE(static_cast<int>(kernel));
            std::vector<double> e(count);
            std::vector<std::uint32_t> after(count);
            std::uint32_t seed = start;
            polar_gauss_batch_on(kernel, seed, 0, nullptr, nullptr);
            ASSERT_EQ(seed, start);
            std::size_t exact = 0;
            std::size_t done = 0;
            for (std::size_t call = 0; done < count; ++call) {
                const std::size_t sizes[] = {1, 63, 64, 65, 4096, 1'000'003};
                const std::size_t n = std::min(sizes[call % 6], count - done);
                polar_gauss_batch_on(kernel, seed, n, e.data() + done, after.data() + done, &exact);
                ASSERT_EQ(seed, after[done + n - 1]);
                done += n;
            }
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_EQ(bits(e[i]), bits(want.e[i])) << i;
                ASSERT_EQ(after[i], want.after[i]) << i;
            }
            if constexpr (extended_is_wider) {
                EXPECT_LT(exact, count / 50);
            }
        }
    }
}

// Chosen first draws s1 (the pair is s1 and the draw after it); N is checked here.
TEST(PolarBatch, EqualsTheScalarDeviateAtTheEdges) {
    constexpr std::uint64_t one = std::uint64_t{1} << 62; // N at s = 1
    struct Case {
        std::uint32_t s1;
        std::uint64_t n; // a^2 + b^2 as found by a search over all 2^32 seeds
        bool accepted;
    };
    const Case cases[] = {
        // s closest to 1 the generator reaches (2^62 - 1 is not a sum of two squares)
        {1399896302U, one - 8535866827U, true},
        {4083645272U, one - 12625165327U, true},
        {211322024U, one - 16340999919U, true},
        // u = 0 (s1 = 2^31) is also the smallest s: b = 1, N = 1; z is +0
        {2147483648U, 1, true},
        // the next smallest s
        {2147517077U, 2776105117U, true},
        {2147450219U, 2776268025U, true},
        // |u| = 2^-31, the smallest besides 0
        {2147483649U, pair_n(2147483649U), true},
        {2147483647U, pair_n(2147483647U), true},
        // u = -1 (s1 = 0): s >= 1, rejected
        {0U, pair_n(0U), false},
        // s just above 1: rejected
        {98268780U, one + 1601814745U, false},
        {4294403002U, one + 1625253613U, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s1);
        ASSERT_EQ(pair_n(c.s1), c.n);
        ASSERT_EQ(c.n > 0 && c.n < one, c.accepted);
        const std::uint32_t start = seed_before(c.s1);
        ASSERT_EQ(lcg_next(start), c.s1);
        const Stretch want = scalar_stretch(start, 3);
        // A rejected pair takes the scalar loop past its two draws.
        EXPECT_EQ(want.after[0] == lcg_next(c.s1), c.accepted);
        for (const PolarKernel kernel : kernels()) {
            SCOPED_TRACE(static_cast<int>(kernel));
            for (const std::size_t n : {std::size_t{1}, std::size_t{3}}) {
                std::vector<double> e(n);
                std::vector<std::uint32_t> after(n);
                std::uint32_t seed = start;
                polar_gauss_batch_on(kernel, seed, n, e.data(), after.data());
                for (std::size_t i = 0; i < n; ++i) {
                    EXPECT_EQ(bits(e[i]), bits(want.e[i])) << i;
                    EXPECT_EQ(after[i], want.after[i]) << i;
                }
                EXPECT_EQ(seed, want.after[n - 1]);
            }
        }
        if (c.s1 == 2147483648U) {
            EXPECT_EQ(bits(want.e[0]), bits(0.0)); // +0, as u * R with u = +0
        }
    }
}

} // namespace
