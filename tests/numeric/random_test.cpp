/*
 * Checks the random source against values worked out from its recurrence, seed * 134775813 + 1
 * modulo 2^32. The uniform, lattice and normal draws all advance one shared seed, so the fixture
 * resets it before each test and the results repeat from run to run. Single draws are compared
 * exactly, and the normal generators also by their moments.
 */
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

class RandomSource : public ::testing::Test {
  protected:
    void SetUp() override { reset_random_seed_for_tests(); }
};

TEST_F(RandomSource, StartsFromSeedZero) {
    // s1 = 0 * 134775813 + 1, s2 = 1 * 134775813 + 1
    EXPECT_EQ(uniform_real(), 1.0L / 4294967296.0L);
    EXPECT_EQ(uniform_real(), 134775814.0L / 4294967296.0L);
}

TEST_F(RandomSource, UniformIntIsTheHighWordOfTheProduct) {
    reset_random_seed_for_tests(0xFFFFFFFEU); // next seed: 0xFFFFFFFE * 134775813 + 1 mod 2^32
    const std::uint32_t next = 0xFFFFFFFEU * 134775813U + 1U;
    // The 64-bit factor keeps the product from wrapping. Here next is 4025415671, so the result is
    // 937.
    EXPECT_EQ(uniform_int(1000), static_cast<int>((1000ULL * next) >> 32));
}

TEST_F(RandomSource, JumpAheadEqualsSteppingOneByOne) {
    for (std::uint64_t steps : {0ULL, 1ULL, 2ULL, 7ULL, 1000ULL, 123457ULL}) {
        reset_random_seed_for_tests(12345);
        for (std::uint64_t k = 0; k < steps; ++k)
            uniform_real();
        EXPECT_EQ(random_seed(), lcg_advance(12345, steps)) << steps;
    }
    reset_random_seed_for_tests();
    skip_random(2);
    EXPECT_EQ(random_seed(), 134775814U);
}

TEST_F(RandomSource, LatticeDeviatesStayOnTheGrid) {
    std::set<double> seen;
    for (int k = 0; k < 1000; ++k)
        seen.insert(lattice_random(-1, 1, 2));
    // The sets compare exactly, so both end points must turn up and no value may be off by
    // rounding.
    EXPECT_EQ(seen, (std::set<double>{-1, 1}));
    seen.clear();
    for (int k = 0; k < 2000; ++k)
        seen.insert(lattice_random(0, 1, 0.25));
    EXPECT_EQ(seen, (std::set<double>{0, 0.25, 0.5, 0.75, 1}));
}

TEST_F(RandomSource, NormalDeviatesHaveUnitMoments) {
    // 20000 draws: the standard error of the mean is 0.007, of the variance about 0.01.
    for (auto draw : {&gauss_random, &polar_gauss_random}) {
        double sum = 0, sum2 = 0;
        const int n = 20000;
        for (int k = 0; k < n; ++k) {
            const double z = draw();
            sum += z;
            sum2 += z * z;
        }
        const double mean = sum / n;
        EXPECT_NEAR(mean, 0, 0.03);
        EXPECT_NEAR(sum2 / n - mean * mean, 1, 0.05);
    }
}

TEST_F(RandomSource, BoxMullerUsesTwoUniformsPerDeviate) {
    const extended u1 = uniform_real();
    const extended u2 = uniform_real();
    reset_random_seed_for_tests();
    // The first uniform sets the radius and the second the angle. The shortened pi matters, since
    // the comparison below is exact. From seed 0 the deviate is about 6.53.
    const double expected =
        static_cast<double>(std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.141592654L * u2));
    EXPECT_EQ(gauss_random(), expected);
    EXPECT_EQ(random_seed(), lcg_advance(0, 2));
}
