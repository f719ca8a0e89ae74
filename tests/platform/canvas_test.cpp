#include "numeric/colour.h"
#include "platform/canvas.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {
int count(const Canvas& c, int colour) {
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            n += c.pixel(x, y) == colour;
    return n;
}
} // namespace

TEST(Canvas, LinesLeaveOutTheirEndPointInEveryDirection) {
    struct Case {
        int x0, y0, x1, y1, pixels;
    };
    const Case cases[] = {{10, 10, 20, 10, 10}, {20, 10, 10, 10, 10}, {10, 10, 10, 30, 20},
                          {10, 30, 10, 10, 20}, {10, 10, 17, 17, 7},  {17, 10, 10, 17, 7},
                          {10, 10, 30, 15, 20}, {5, 5, 5, 5, 0}};
    for (const Case& k : cases) {
        Canvas c(50, 50);
        c.pen.color = rgb(255, 255, 255);
        c.move_to(k.x0, k.y0);
        c.line_to(k.x1, k.y1);
        EXPECT_EQ(count(c, rgb(255, 255, 255)), k.pixels) << k.x0 << "," << k.y0;
        EXPECT_NE(c.pixel(k.x1, k.y1), rgb(255, 255, 255));
        if (k.pixels > 0) {
            EXPECT_EQ(c.pixel(k.x0, k.y0), rgb(255, 255, 255));
        }
        EXPECT_EQ(c.pen_pos(), QPoint(k.x1, k.y1));
    }
}

TEST(Canvas, FarAwayLinesAreClippedNotWalked) {
    Canvas c(100, 100);
    c.pen.color = rgb(0, 255, 0);
    c.move_to(-2000000000, 50);
    c.line_to(2000000000, 50);
    EXPECT_EQ(count(c, rgb(0, 255, 0)), 100);
    c.move_to(50, -1000000000);
    c.line_to(50, -999999000); // entirely off the canvas
    EXPECT_EQ(count(c, rgb(0, 255, 0)), 100);
}

TEST(Canvas, RectangleOutlineAndFill) {
    Canvas c(20, 20);
    c.pen.color = rgb(255, 0, 0);
    c.brush.color = rgb(0, 0, 255);
    c.rectangle(2, 2, 8, 6); // covers columns 2..7, rows 2..5
    EXPECT_EQ(count(c, rgb(255, 0, 0)), 2 * 6 + 2 * 2);
    EXPECT_EQ(count(c, rgb(0, 0, 255)), 4 * 2);
    EXPECT_EQ(c.pixel(8, 2), 0);
    EXPECT_EQ(c.pixel(2, 6), 0);
    c.brush.style = BrushStyle::Clear;
    c.clear(0);
    c.rectangle(2, 2, 8, 6);
    EXPECT_EQ(count(c, rgb(0, 0, 255)), 0);
}

TEST(Canvas, TextBoxTakesTheBrushUnlessClear) {
    Canvas c(200, 50);
    c.brush.color = rgb(255, 255, 0);
    c.font.color = 0;
    c.text_out(10, 10, QStringLiteral("abc"));
    const int w = c.text_width(QStringLiteral("abc"));
    const int h = c.text_height(QStringLiteral("abc"));
    EXPECT_GT(w, 0);
    QFont face(c.font.name); // the canvas's 8 points at 96 pixels per inch: 11 pixels
    face.setPixelSize(11);
    EXPECT_EQ(h, QFontMetrics(face).height());
    EXPECT_EQ(c.pixel(10, 10), rgb(255, 255, 0));
    EXPECT_EQ(c.pixel(10 + w - 1, 10 + h - 1), rgb(255, 255, 0));
    EXPECT_EQ(c.pixel(10 + w, 10), 0);
    EXPECT_EQ(c.pen_pos(), QPoint(10 + w, 10));
    c.clear(0);
    c.brush.style = BrushStyle::Clear;
    c.text_out(10, 10, QStringLiteral("abc"));
    EXPECT_EQ(count(c, rgb(255, 255, 0)), 0);
}

TEST(Canvas, PixelsOutsideAreIgnored) {
    Canvas c(10, 10);
    c.set_pixel(-1, 3, rgb(1, 1, 1));
    c.set_pixel(3, 3, rgb(1, 2, 3));
    EXPECT_EQ(c.pixel(3, 3), rgb(1, 2, 3));
    EXPECT_EQ(c.pixel(30, 3), -1);
}

TEST(Canvas, ACopyOfThePictureStaysAsItWas) {
    Canvas c(20, 20);
    c.pen.color = rgb(255, 255, 255);
    c.move_to(0, 5);
    c.line_to(10, 5);
    const QImage before = c.image();
    c.move_to(0, 8);
    c.line_to(10, 8);
    // Beside the lines: the top row of a text's box is its white brush (no glyph reaches it).
    c.text_out(11, 0, QStringLiteral("x"));
    EXPECT_EQ(before.pixel(3, 8), qRgb(0, 0, 0));
    EXPECT_EQ(before.pixel(3, 5), qRgb(255, 255, 255));
    EXPECT_EQ(before.pixel(11, 0), qRgb(0, 0, 0));
    EXPECT_EQ(c.pixel(3, 8), rgb(255, 255, 255));
    EXPECT_EQ(c.pixel(11, 0), rgb(255, 255, 255));
}

TEST(Canvas, LinesOnAndAcrossTheEdgeFollowOneRasterisation) {
    // The symmetric Bresenham walk, end point left out, as an independent reference.
    const auto reference = [](int x0, int y0, int x1, int y1) {
        std::vector<QPoint> pixels;
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        while (x0 != x1 || y0 != y1) {
            pixels.emplace_back(x0, y0);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
        return pixels;
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-20, 59);
    for (int k = 0; k < 2000; ++k) {
        const int x0 = coordinate(random), y0 = coordinate(random);
        const int x1 = coordinate(random), y1 = coordinate(random);
        Canvas c(40, 40);
        c.pen.color = rgb(255, 255, 255);
        c.move_to(x0, y0);
        c.line_to(x1, y1);
        Canvas expected(40, 40);
        for (const QPoint& p : reference(x0, y0, x1, y1))
            expected.set_pixel(p.x(), p.y(), rgb(255, 255, 255));
        ASSERT_EQ(c.image(), expected.image()) << x0 << "," << y0 << " -> " << x1 << "," << y1;
    }
}

// At a device pixel ratio r, logical pixel x covers device pixels floor(x r) .. floor((x+1) r)-1:
// blocks of neighbouring logical pixels tile the device grid with no gap and no overlap.
TEST(Canvas, LogicalPixelsTileTheDeviceGridAtEveryRatio) {
    const double ratios[] = {1.0, 1.25, 1.5, 2.0};
    for (const double r : ratios) {
        SCOPED_TRACE(r);
        Canvas c(20, 12, 0, r);
        EXPECT_EQ(c.width(), 20);
        EXPECT_EQ(c.height(), 12);
        // 20 x 12 logical pixels at r: ceil(20 r) x ceil(12 r) device pixels.
        EXPECT_EQ(c.image().width(), static_cast<int>(std::ceil(20 * r)));
        EXPECT_EQ(c.image().height(), static_cast<int>(std::ceil(12 * r)));
        // A horizontal one-pixel line across the whole canvas and a vertical one down it.
        c.pen.color = rgb(255, 255, 255);
        c.move_to(0, 5);
        c.line_to(20, 5);
        c.pen.color = rgb(255, 0, 0);
        c.move_to(7, 0);
        c.line_to(7, 12);
        const QImage& img = c.image();
        const int row0 = static_cast<int>(std::floor(5 * r));
        const int row1 = static_cast<int>(std::floor(6 * r));
        const int col0 = static_cast<int>(std::floor(7 * r));
        const int col1 = static_cast<int>(std::floor(8 * r));
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const int got = from_qrgb(img.pixel(x, y));
                const bool on_vertical = x >= col0 && x < col1;
                const bool on_horizontal = y >= row0 && y < row1;
                const int expected = on_vertical     ? rgb(255, 0, 0)
                                     : on_horizontal ? rgb(255, 255, 255)
                                                     : 0;
                ASSERT_EQ(got, expected) << "device " << x << "," << y;
            }
        // Pixel reads and writes are logical.
        EXPECT_EQ(c.pixel(3, 5), rgb(255, 255, 255));
        EXPECT_EQ(c.pixel(7, 2), rgb(255, 0, 0));
        c.set_pixel(19, 11, rgb(0, 255, 0));
        EXPECT_EQ(from_qrgb(img.pixel(img.width() - 1, img.height() - 1)), rgb(0, 255, 0));
        // A rectangle's logical edges map the same way: 2..5 x 1..3 covers floor(2r)..floor(5r)-1.
        c.clear(0);
        c.brush.color = rgb(0, 0, 255);
        c.fill_rect(2, 1, 5, 3);
        int blue = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                blue += c.image().pixel(x, y) == to_qrgb(rgb(0, 0, 255));
        const int across =
            static_cast<int>(std::floor(5 * r)) - static_cast<int>(std::floor(2 * r));
        const int down = static_cast<int>(std::floor(3 * r)) - static_cast<int>(std::floor(1 * r));
        EXPECT_EQ(blue, across * down);
    }
}

namespace {
// The logical pixel whose block, floor(l r) .. floor((l + 1) r) - 1, holds device pixel d; the
// last of n logical pixels reaches to the canvas's device edge, ceil(n r).
int logical_of(int d, double r, int n) {
    const auto edge = [r](int l) { return static_cast<int>(std::floor(l * r + 1e-9)); };
    int l = static_cast<int>(d / r);
    while (edge(l) > d)
        --l;
    while (l + 1 < n && edge(l + 1) <= d)
        ++l;
    return l;
}
} // namespace

// At any ratio a line sets exactly the blocks of the logical pixels it sets at ratio 1, in every
// direction and slope, inside the canvas and across its edges, solid or dotted: the picture at
// ratio r is the ratio-1 picture with each logical pixel grown to its block.
TEST(Canvas, LinesAtEveryRatioAreTheLogicalLineGrownToBlocks) {
    constexpr int w = 41;
    constexpr int h = 29;
    // Ends inside, on the edges and outside; every octant and the axis directions.
    std::vector<std::array<int, 4>> lines;
    const int ends[][2] = {{0, 0},  {40, 28}, {20, 14}, {3, 27},  {39, 1},   {20, 0},
                           {0, 14}, {40, 14}, {20, 28}, {-7, 10}, {45, 33},  {25, -4},
                           {13, 9}, {14, 22}, {33, 7},  {6, 6},   {-100, 50}};
    for (const auto& a : ends)
        for (const auto& b : ends)
            lines.push_back({a[0], a[1], b[0], b[1]});
    for (const PenStyle style : {PenStyle::Solid, PenStyle::Dot}) {
        Canvas one(w, h, 0, 1.0);
        one.pen = Pen{rgb(255, 255, 255), 1, style};
        int colour = 1;
        for (const auto& l : lines) {
            one.pen.color = colour++ * 7919 % 0xFFFFFF;
            one.move_to(l[0], l[1]);
            one.line_to(l[2], l[3]);
        }
        for (const double r : {1.25, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE(r);
            Canvas c(w, h, 0, r);
            c.pen = Pen{rgb(255, 255, 255), 1, style};
            colour = 1;
            for (const auto& l : lines) {
                c.pen.color = colour++ * 7919 % 0xFFFFFF;
                c.move_to(l[0], l[1]);
                c.line_to(l[2], l[3]);
            }
            const QImage& img = c.image();
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    ASSERT_EQ(from_qrgb(img.pixel(x, y)),
                              one.pixel(logical_of(x, r, w), logical_of(y, r, h)))
                        << "device " << x << "," << y;
                }
        }
    }
}

// A polyline with one point per column, drawn as column runs, sets exactly the pixels of the
// lines it stands for, in each polyline's own colour over the earlier ones, at every ratio; a
// polyline that leaves the canvas is drawn as those lines are.
TEST(Canvas, ColumnPolylineIsItsLines) {
    constexpr int w = 60;
    constexpr int h = 40;
    std::mt19937 random(7);
    std::vector<std::vector<int>> polylines;
    for (int n = 0; n < 40; ++n) {
        std::vector<int> rows(1 + random() % 50);
        int y = static_cast<int>(random() % h);
        const int jump = 1 + n % 12; // flat paths to jumps of a third of the canvas
        for (int& r : rows) {
            r = y;
            y = std::clamp(y + static_cast<int>(random() % (2 * jump + 1)) - jump, 0, h - 1);
        }
        if (n % 10 == 9)
            rows[rows.size() / 2] = h + 5; // off the canvas
        polylines.push_back(rows);
    }
    for (const double r : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(r);
        Canvas runs(w, h, 0, r);
        Canvas lines(w, h, 0, r);
        for (std::size_t n = 0; n < polylines.size(); ++n) {
            const std::vector<int>& rows = polylines[n];
            const int x = static_cast<int>(n % 15);
            runs.pen.color = lines.pen.color = static_cast<int>(n * 7919 % 0xFFFFFF);
            runs.column_polyline(x, rows.data(), static_cast<int>(rows.size()));
            lines.move_to(x, rows[0]);
            for (std::size_t k = 1; k < rows.size(); ++k)
                lines.line_to(x + static_cast<int>(k), rows[k]);
            ASSERT_EQ(runs.pen_pos(), lines.pen_pos());
        }
        ASSERT_EQ(runs.image(), lines.image());
    }
}
