// The reduced polyline must draw what the full one draws: both are drawn on canvases and the
// pictures and pen positions compared, so the expected picture is the canvas's own drawing of
// every segment.

#include "platform/canvas.h"
#include "plot/pixel_polyline.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr int width = 120;
constexpr int height = 90;

struct Drawn {
    QImage image;
    QPoint pen;
};

Drawn draw(const std::vector<PixelPoint>& points, double ratio) {
    Canvas c(width, height, 0, ratio);
    c.pen.color = 0xFFFFFF;
    c.move_to(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i)
        c.line_to(points[i].x, points[i].y);
    return {c.image().copy(), c.pen_pos()};
}

// Random walks of every kind the path window makes: dense columns, steps across columns, runs
// that leave the picture by a little or very far, and jumps.
std::vector<PixelPoint> walk(unsigned seed, int steps, double column_step, int spread, int jump) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> step(-spread, spread);
    std::vector<PixelPoint> points{{-3, height / 2}};
    double x = -3;
    int y = height / 2;
    for (int k = 0; k < steps; ++k) {
        x += column_step * unit(rng);
        y += step(rng);
        if (jump > 0 && unit(rng) < 0.002)
            y += unit(rng) < 0.5 ? jump : -jump;
        points.push_back({static_cast<int>(x), y});
    }
    return points;
}

struct Case {
    std::string name;
    std::vector<PixelPoint> points;
};

std::vector<Case> cases() {
    std::vector<Case> c;
    c.push_back({"dense walk", walk(1, 60000, 0.002, 1, 0)});
    c.push_back({"walk with wide steps", walk(2, 20000, 0.01, 3, 0)});
    c.push_back({"walk leaving the picture", walk(3, 40000, 0.004, 2, 120)});
    c.push_back({"walk with far jumps", walk(4, 40000, 0.004, 2, 200000)});
    c.push_back({"walk across many columns", walk(5, 3000, 0.3, 6, 0)});
    // A steep run in one column: up, down past its start, back up to the middle.
    c.push_back({"steep run", {{50, 40}, {50, 20}, {50, 60}, {50, 45}, {51, 45}, {51, 10}}});
    // Runs ending on an extreme reached before (inked) and first reached at the end (not).
    c.push_back({"end on old extreme", {{10, 30}, {10, 20}, {10, 40}, {10, 20}, {11, 25}}});
    c.push_back({"end on new extreme", {{10, 30}, {10, 25}, {10, 35}, {10, 50}, {12, 55}}});
    c.push_back({"end back at start", {{10, 30}, {10, 40}, {10, 30}}});
    c.push_back({"repeated points", {{5, 5}, {5, 5}, {6, 7}, {6, 7}, {6, 7}, {6, 9}, {6, 9}}});
    // Flat runs along a row, both ways, and a flat line that turns steep.
    c.push_back({"flat runs", {{0, 10}, {30, 10}, {20, 10}, {70, 10}, {70, 50}, {5, 50}}});
    c.push_back({"shallow and steep", {{0, 0}, {119, 3}, {118, 89}, {0, 88}, {1, 0}}});
    // Lines that touch the picture from outside and along its edges.
    c.push_back({"outside and along edges",
                 {{-5, -5},
                  {-5, 100},
                  {-1, 100},
                  {-1, -1},
                  {130, -1},
                  {130, 95},
                  {119, 95},
                  {119, 89},
                  {-40, 89},
                  {60, -300},
                  {60, 400}}});
    // Points clipped by the canvas: far outside, in a column and in a row.
    c.push_back({"far points",
                 {{30, 40},
                  {30, -100000},
                  {30, 70},
                  {30, 50000},
                  {31, 60},
                  {-90000, 60},
                  {200000, 61},
                  {40, 61},
                  {40, 30},
                  {41, -50000},
                  {41, -60000},
                  {42, 20}}});
    c.push_back({"single point", {{7, 7}}});
    return c;
}
} // namespace

TEST(PixelPolyline, DrawsTheSamePixelsAndEndsOnTheSamePoint) {
    for (const Case& c : cases()) {
        const std::vector<PixelPoint> reduced = reduce_pixel_polyline(c.points, width, height);
        ASSERT_FALSE(reduced.empty()) << c.name;
        EXPECT_EQ(reduced.front(), c.points.front()) << c.name;
        for (const double ratio : {1.0, 2.0, 1.5}) {
            const Drawn full = draw(c.points, ratio);
            const Drawn fewer = draw(reduced, ratio);
            EXPECT_EQ(full.pen, fewer.pen) << c.name << " at ratio " << ratio;
            EXPECT_TRUE(full.image == fewer.image) << c.name << " at ratio " << ratio;
        }
    }
}

TEST(PixelPolyline, DenseWalkShrinksToAFewPointsPerColumn) {
    // 60 000 points over about 120 columns: each column run is at most four points, and the
    // steps between columns add one each.
    const std::vector<PixelPoint> points = walk(1, 60000, 0.002, 1, 0);
    const std::vector<PixelPoint> reduced = reduce_pixel_polyline(points, width, height);
    const int columns = points.back().x - points.front().x + 1;
    EXPECT_LE(reduced.size(), static_cast<std::size_t>(5 * columns));
}

TEST(PixelPolyline, PointsBeyondOneEdgeCollapse) {
    // Everything between the first and the last point lies above the picture: the lines between
    // them ink nothing, so only the line in and the line out remain.
    std::vector<PixelPoint> points{{10, 10}};
    for (int k = 0; k < 1000; ++k)
        points.push_back({10 + k / 10, -5 - (k % 7)});
    points.push_back({120, 10});
    const std::vector<PixelPoint> reduced = reduce_pixel_polyline(points, width, height);
    EXPECT_EQ(reduced, (std::vector<PixelPoint>{{10, 10}, {10, -5}, {109, -10}, {120, 10}}));
}
