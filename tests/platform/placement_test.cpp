#include "platform/placement.h"

#include <gtest/gtest.h>

namespace {
// The available area of a screen with a 32-pixel panel along its bottom, in logical pixels at
// a display scale: a 1920 x 1080 screen at scale 2 offers 960 x (540 - 16).
ScreenRect available(int width, int height, int scale) {
    return {0, 0, width / scale, (height - 32) / scale};
}
} // namespace

TEST(Placement, DesignedRectangleMovedThenShrunkOntoTheScreen) {
    struct Case {
        const char* what;
        ScreenRect area, window, expected;
    };
    // Windows as designed: the short-rate window 900 x 675, the Heston window 1196 x 400, the
    // small plot window 321 x 257 at (1082, 629). Expected rectangles worked by hand: move the
    // far edge onto the area, then the near edge, then cut what still sticks out.
    const Case cases[] = {
        // 1920 x 1080, scale 1: area 1920 x 1048.
        {"fits: unchanged", available(1920, 1080, 1), {10, 20, 900, 675}, {10, 20, 900, 675}},
        {"below the bottom: moved up",
         available(1920, 1080, 1),
         {1082, 900, 321, 257},
         {1082, 1048 - 257, 321, 257}},
        {"left of the screen: moved right",
         available(1920, 1080, 1),
         {-50, 10, 321, 257},
         {0, 10, 321, 257}},
        // 1366 x 768, scale 1: area 1366 x 736.
        {"wide window off the right edge",
         available(1366, 768, 1),
         {300, 0, 1196, 400},
         {1366 - 1196, 0, 1196, 400}},
        {"small window beyond the corner",
         available(1366, 768, 1),
         {1082, 629, 321, 257},
         {1366 - 321, 736 - 257, 321, 257}},
        // 1920 x 1080, scale 2: area 960 x 524.
        {"taller than the area: moved up, then shrunk",
         available(1920, 1080, 2),
         {10, 20, 900, 675},
         {10, 0, 900, 524}},
        {"wider than the area: to the left edge, shrunk",
         available(1920, 1080, 2),
         {100, 50, 1196, 400},
         {0, 50, 960, 400}},
        // 1366 x 768, scale 2: area 683 x 368.
        {"larger both ways", available(1366, 768, 2), {200, 100, 900, 675}, {0, 0, 683, 368}},
        {"small window moved in both ways",
         available(1366, 768, 2),
         {1082, 629, 321, 257},
         {683 - 321, 368 - 257, 321, 257}},
        // An area that does not start at the origin (a second screen, a panel at the top).
        {"second screen with a top panel",
         {1920, 27, 1366, 741},
         {1800, 0, 321, 257},
         {1920, 27, 321, 257}},
    };
    for (const Case& k : cases) {
        const ScreenRect got = fit_window(k.window, k.area);
        EXPECT_EQ(got, k.expected) << k.what << ": got " << got.left << "," << got.top << " "
                                   << got.width << "x" << got.height;
        // Whatever came in, the result lies within the area.
        EXPECT_GE(got.left, k.area.left) << k.what;
        EXPECT_GE(got.top, k.area.top) << k.what;
        EXPECT_LE(got.left + got.width, k.area.left + k.area.width) << k.what;
        EXPECT_LE(got.top + got.height, k.area.top + k.area.height) << k.what;
    }
}
