// Expected ticks and labels are the axes' worked examples.

#include "numeric/colour.h"
#include "platform/canvas.h"
#include "plot/axes.h"

#include <gtest/gtest.h>

#include <cmath>

// Checks the axis drawing at two levels: the step and label helpers against tables of values, then
// whole axes by reading pixels back from a canvas. Tick positions are found by scanning for the
// line colour two pixels off the axis and compared with positions worked out from the value range.
// The last tests cover the canvas state left behind and axes with no usable span.
TEST(Axes, NiceSteps) {
    struct Case {
        double raw, step;
    };
    // The step is the raw size rounded up to 1, 2 or 5 times a power of ten, with the sign
    // dropped: 0.25 gives 0.5 and -0.0571 gives 0.1.
    const Case cases[] = {{0.0012, 0.002}, {0.06, 0.1}, {0.25, 0.5}, {0.538, 1}, {1.5, 2},
                          {3, 5},          {7, 10},     {12, 20},    {350, 500}, {-0.0571, 0.1}};
    for (const Case& c : cases)
        EXPECT_NEAR(static_cast<double>(nice_step(c.raw)), c.step, c.step * 1e-12) << c.raw;
}

TEST(Axes, TickLabels) {
    struct Case {
        double value;
        const char* label;
    };
    // Values below 1 show three significant digits, 2.5 to 350 show four. 1e-9 shares the label of
    // 0, so a tick that misses zero by rounding still reads 0.0.
    const Case cases[] = {{0, "0.0"},        {0.00025, "0.000250"}, {0.05, "0.0500"},
                          {0.5, "0.500"},    {2.5, "2.500"},        {-40, "-40.00"},
                          {350, "350.0"},    {5000, "5,000"},       {3e5, "300,000"},
                          {2.5e6, "2,500k"}, {4e7, "40,000k"},      {3e9, "3,000m"},
                          {1e-9, "0.0"},     {10, "10.00"},         {-1, "-1.000"}};
    for (const Case& c : cases)
        EXPECT_EQ(tick_label(c.value).toStdString(), c.label) << c.value;
}

namespace {
// The two colours differ so that a scan for ticks does not count label pixels.
const int line_colour = rgb(80, 80, 200);
const int label_colour = rgb(150, 150, 250);

// The tick marks found along a horizontal axis on row `row`: columns inked 2 rows above it.
std::vector<int> horizontal_ticks(const Canvas& c, int row) {
    std::vector<int> ticks;
    for (int x = 0; x < c.width(); ++x)
        if (c.pixel(x, row - 2) == line_colour)
            ticks.push_back(x);
    return ticks;
}
} // namespace

TEST(Axes, HorizontalAxisTicksAtWholeNumbers) {
    Canvas c(1000, 100);
    draw_axes(true, c, 0, -1, 11, 892, 50, 40, line_colour, label_colour);
    std::vector<int> expected;
    // 12 units over 892 pixels at 40 pixels a tick is a raw step of 0.538, hence 1. Value 0 lands
    // on 74.33, column 74.
    for (int v = -1; v <= 11; ++v)
        expected.push_back(static_cast<int>(std::nearbyint((v + 1) / 12.0 * 892)));
    EXPECT_EQ(horizontal_ticks(c, 50), expected);
    EXPECT_EQ(c.pixel(891, 50), line_colour);
    EXPECT_NE(c.pixel(893, 50), line_colour); // past the last tick mark on the end point
}

TEST(Axes, VerticalAxisFromTopToBottom) {
    Canvas c(200, 700);
    draw_axes(false, c, 60, 0.45, -0.35, 620, 100, 40, line_colour, label_colour);
    std::vector<int> rows;
    for (int y = 0; y < c.height(); ++y)
        if (c.pixel(98, y) == line_colour)
            rows.push_back(y);
    std::vector<int> expected; // 0.4, 0.3, ..., -0.3
    // Raw step -0.8 / 560 * 40 = -0.0571 gives 0.1, or 70 rows: 0.4 is at row 95, -0.3 at 585.
    for (int k = 4; k >= -3; --k)
        expected.push_back(static_cast<int>(std::nearbyint((0.45 - k * 0.1) / 0.8 * 560 + 60)));
    EXPECT_EQ(rows, expected);
}

TEST(Axes, FirstTickMayLieBeforeTheStart) {
    Canvas c(1100, 100);
    draw_axes(true, c, 50, 3.7, 20, 1050, 50, 40, line_colour, label_colour);
    const std::vector<int> ticks = horizontal_ticks(c, 50);
    ASSERT_EQ(ticks.size(), 18u); // 3, then 4..20
    // Value 3 lies 0.7 / 16.3 * 1000 = 42.9 pixels before the start, at column 7.
    EXPECT_EQ(ticks.front(), 50 - 43);
    Canvas reversed(1100, 100);
    draw_axes(true, reversed, 1050, 20, 3.7, 50, 50, 40, line_colour, label_colour);
    const std::vector<int> back = horizontal_ticks(reversed, 50);
    ASSERT_EQ(back.size(), 17u); // 20 down to 4
    // The scan runs left to right, so the front is the last value, 4, at column 68.
    EXPECT_EQ(back.front(), 50 + static_cast<int>(std::nearbyint(0.3 / 16.3 * 1000)));
}

TEST(Axes, LeavesTheCanvasAsItFoundIt) {
    Canvas c(300, 300);
    c.pen = Pen{rgb(1, 2, 3), 3, PenStyle::Dot};
    c.font.color = rgb(4, 5, 6);
    c.brush.style = BrushStyle::Solid;
    c.brush.color = rgb(7, 8, 9);
    draw_axes(true, c, 0, -5, 5, 300, 150, 40, line_colour, label_colour);
    EXPECT_EQ(c.pen.color, rgb(1, 2, 3));
    EXPECT_EQ(c.pen.width, 3);
    EXPECT_EQ(c.pen.style, PenStyle::Dot);
    EXPECT_EQ(c.font.color, rgb(4, 5, 6));
    EXPECT_EQ(c.brush.style, BrushStyle::Solid);
    EXPECT_EQ(c.brush.color, rgb(7, 8, 9));
}

TEST(Axes, DegenerateAxesEnd) {
    Canvas c(300, 300);
    draw_axes(true, c, 0, 5, 5, 300, 150, 40, line_colour, label_colour);
    draw_axes(true, c, 100, 0, 5, 100, 150, 40, line_colour, label_colour);
    draw_axes(false, c, 0, 0, 1e300, 300, 150, 40, line_colour, label_colour);
    // No pixels are checked; returning from all three calls is the test.
    SUCCEED();
}
