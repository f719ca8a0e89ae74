// Pixel lookup tables: the pixel of every value as the plot's mapping gives it.

#include "models/brownian/model/pixel_axis.h"
#include "numeric/extended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// The table's pixel of a value is the mapping's, for values on and next to every boundary and
// for random values: a plot's mapping (extended arithmetic, halves to the even pixel) over a
// frame of 700 pixels.
TEST(PixelAxisTable, LooksUpWhatTheMappingGives) {
    struct View {
        double left, right;
    };
    for (const View v : {View{-2, 50}, View{0.1, 0.3}, View{-1e6, 3e6}, View{49.999, 50.001}}) {
        const auto pixel = [v](double x) {
            const extended s = (x - static_cast<extended>(v.left)) /
                                   (static_cast<extended>(v.right) - v.left) * 690 +
                               10;
            return static_cast<int>(std::nearbyint(std::clamp<extended>(s, -(1 << 24), 1 << 24)));
        };
        const auto guess = [v](int p) { return v.left + (p - 10.5) / 690 * (v.right - v.left); };
        const PixelAxis axis(pixel, guess, -1, 720);
        EXPECT_EQ(pixel(axis.low()), -1);
        EXPECT_EQ(pixel(std::nextafter(axis.low(), -INFINITY)), -2);
        EXPECT_EQ(pixel(std::nextafter(axis.high(), -INFINITY)), 720);
        EXPECT_EQ(pixel(axis.high()), 721);
        // Each boundary is the least value of its pixel.
        for (int p = -1; p <= 721; ++p) {
            const double b = axis.lowest_of(p);
            ASSERT_GE(pixel(b), p) << p;
            ASSERT_LT(pixel(std::nextafter(b, -INFINITY)), p) << p;
        }
        // Lookups next to the boundaries and anywhere between.
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> within(axis.low(), axis.high());
        std::uniform_int_distribution<int> any_pixel(-1, 720);
        int last = axis.find(axis.low());
        for (int i = 0; i < 20000; ++i) {
            double x = within(rng);
            if (i % 2 == 0) {
                x = axis.lowest_of(any_pixel(rng));
                for (int k = 0; k < i % 5; ++k)
                    x = std::nextafter(x, i % 4 == 0 ? INFINITY : -INFINITY);
            }
            if (!(x >= axis.low() && x < axis.high()))
                continue;
            ASSERT_EQ(axis.find(x), pixel(x)) << x;
            last = axis.step_to(x, last);
            ASSERT_EQ(last, pixel(x)) << x;
        }
    }
}

} // namespace
