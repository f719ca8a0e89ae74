// The theory line of a plot: where it goes, that it never covers the axes, its accessible
// description and its Ctrl+T toggle.

#include "plot_test_window.h"
#include "test_support.h"

#include "numeric/colour.h"
#include "platform/canvas.h"
#include "plot/theory_line.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {
// The plot test window with a theory line whose text the test sets.
class TheoryWindow : public PlotTestWindow {
  public:
    TheoryWindow() { theory_line(); }
    void FormPaint() override {
        theory_line().begin();
        draw_standard_axes();
        if (!kept.isNull())
            theory_line().keep_clear(kept);
        if (!stop_before_theory)
            theory_line().show(text);
    }
    QString text = QStringLiteral("Black\u2013Scholes call = 10.45058 \u00b7 lattice 10.4 \u00b7 "
                                  "difference -0.05");
    bool stop_before_theory = false;
    QRect kept; // an area the window writes text in
};

// The axes' pixels: their line and label colours.
std::vector<QPoint> axis_pixels(Canvas& c) {
    std::vector<QPoint> pixels;
    const int line = rgb(80, 80, 200), label = rgb(150, 150, 250);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const int p = c.pixel(x, y);
            if (p == line || p == label)
                pixels.emplace_back(x, y);
        }
    return pixels;
}

// Pixels of the theory line's ink: its colour, whole or blended over the black plot at the
// antialiased edges of its glyphs (each channel the same fraction of the colour's). Faint edge
// pixels, at most a sixth of the colour, are left out: any dark pixel would match them.
int line_ink(Form& form) {
    const int c = TheoryLine::colour();
    const double r0 = red_of(c), g0 = green_of(c), b0 = blue_of(c); // red is the largest
    const Canvas& canvas = form.canvas();
    int n = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const int p = canvas.pixel(x, y);
            const double t = red_of(p) / r0;
            n += red_of(p) > r0 / 6 && std::abs(green_of(p) - g0 * t) <= 1.5 &&
                 std::abs(blue_of(p) - b0 * t) <= 1.5;
        }
    return n;
}

class TheoryLineTest : public ::testing::Test {
  protected:
    void SetUp() override { clear_recorded_errors(); }
    std::unique_ptr<TheoryWindow> w{create_form<TheoryWindow>()};
    TheoryLine& line() { return w->theory_line(); }
};
} // namespace

TEST_F(TheoryLineTest, ShownByDefaultInTheTopRightCornerAndReadBack) {
    w->repaint_now();
    ASSERT_TRUE(line().shown());
    const QRect box = line().box();
    ASSERT_FALSE(box.isEmpty());
    // Right-aligned a few pixels inside the plot's right edge, at the top of the plot.
    EXPECT_GE(box.left(), w->frame_left);
    EXPECT_LE(w->frame_right - 1 - box.right(), 8);
    EXPECT_GE(box.top(), w->frame_top);
    EXPECT_LE(box.top() - w->frame_top, 8);
    EXPECT_GT(line_ink(*w), 50);
    EXPECT_EQ(line().text(), w->text);
    EXPECT_EQ(w->client()->accessibleDescription(), w->text);
}

// Views that put the vertical axis, the horizontal axis or both where the top-right corner is:
// the line moves aside and every pixel of the axes stays as the axes drew it.
TEST_F(TheoryLineTest, NeverCoversTheAxes) {
    struct View {
        double left, right, top, bottom;
    };
    // left  right  top    bottom
    const View views[] = {
        {-1, 11, 0.45, -0.35},     // axes at the left and in the middle
        {-11, 0.2, 0.45, -0.35},   // vertical axis near the right edge
        {-1, 11, 0.01, -0.8},      // horizontal axis near the top
        {-11, 0.2, 0.005, -0.8},   // both in the top-right corner
        {-11, 1, 0.45, -0.35},     // vertical axis with its labels at the right edge
        {-10, 10, 1000, -1000000}, // wide labels ("-1,000k")
    };
    for (const View& v : views) {
        w->view_left = v.left;
        w->view_right = v.right;
        w->view_top = v.top;
        w->view_bottom = v.bottom;
        line().set_shown(false);
        w->repaint_now();
        const std::vector<QPoint> axes = axis_pixels(w->canvas());
        line().set_shown(true);
        w->repaint_now();
        EXPECT_FALSE(line().box().isEmpty()) << v.left << " " << v.top;
        EXPECT_EQ(axis_pixels(w->canvas()), axes) << v.left << " " << v.top;
        EXPECT_GT(line_ink(*w), 50) << v.left << " " << v.top;
    }
}

// Text the window writes on the plot (a note across the top) keeps the line off: it goes below.
TEST_F(TheoryLineTest, KeepsClearOfTheWindowsOwnText) {
    w->kept = QRect(100, w->frame_top, 780, 20);
    w->repaint_now();
    const QRect box = line().box();
    ASSERT_FALSE(box.isEmpty());
    EXPECT_FALSE(box.intersects(w->kept));
    EXPECT_GT(box.top(), w->kept.bottom());
    EXPECT_LT(box.top() - w->kept.bottom(), 10);
}

TEST_F(TheoryLineTest, TooLongForThePlotEndsInAnEllipsis) {
    w->text = QString(400, QLatin1Char('x'));
    w->repaint_now();
    const QRect box = line().box();
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(box.left(), w->frame_left);
    EXPECT_LT(box.right(), w->frame_right);
    // The whole text stays the description.
    EXPECT_EQ(w->client()->accessibleDescription(), w->text);
}

TEST_F(TheoryLineTest, CtrlTTogglesTheLineAndItsDescription) {
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w.get());
    QApplication::processEvents();
    EXPECT_EQ(line().toggle_action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    const auto press_ctrl_t = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::ControlModifier, QStringLiteral("t"));
        QApplication::sendEvent(w->client(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_T, Qt::ControlModifier, QStringLiteral("t"));
        QApplication::sendEvent(w->client(), &release);
    };
    press_ctrl_t();
    EXPECT_FALSE(line().shown());
    EXPECT_EQ(line_ink(*w), 0);
    EXPECT_TRUE(w->client()->accessibleDescription().isEmpty());
    EXPECT_TRUE(line().box().isEmpty());
    press_ctrl_t();
    EXPECT_TRUE(line().shown());
    EXPECT_GT(line_ink(*w), 50);
    EXPECT_EQ(w->client()->accessibleDescription(), w->text);
    EXPECT_TRUE(recorded_errors().empty());
}

// A paint that stops before its theory is known leaves no line and no description behind.
TEST_F(TheoryLineTest, APaintThatStopsEarlyForgetsTheLastLine) {
    w->repaint_now();
    ASSERT_FALSE(w->client()->accessibleDescription().isEmpty());
    w->stop_before_theory = true;
    w->repaint_now();
    EXPECT_TRUE(line().text().isEmpty());
    EXPECT_TRUE(w->client()->accessibleDescription().isEmpty());
    EXPECT_EQ(line_ink(*w), 0);
}

// Shown again without a repaint (a window drawing as it computes), the new line replaces the
// old one.
TEST_F(TheoryLineTest, ShownAgainOutsideAPaintReplacesTheOldLine) {
    w->repaint_now();
    const int long_line = line_ink(*w);
    line().show(QStringLiteral("1"));
    const int short_line = line_ink(*w);
    EXPECT_GT(short_line, 0);
    EXPECT_LT(short_line, long_line / 5);
    EXPECT_EQ(w->client()->accessibleDescription(), QStringLiteral("1"));
}
