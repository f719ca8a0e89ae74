// "Fit view" (Home): the record of what a paint drew and the view that frames it. Expected views
// are hand calculations from the frame, the 5 % margin and the marks' reach in pixels.

#include "plot_test_window.h"
#include "test_support.h"

#include "numeric/colour.h"
#include "plot/drawn_extent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace {

// One axis fitted: the drawn span, the axis, the reach, and the two view values expected.
struct AxisCase {
    const char* what;
    double low, high;
    AxisFrame axis;
    int reach_low, reach_high;
    bool grows_when_flat;
    double expect0, expect1;
};

TEST(FitAxis, FramesTheSpanWithItsMarginAndTheReachOfItsMarks) {
    // Margin 5 % of the span each side: 0..10 becomes -0.5..10.5; 0..1 becomes -0.05..1.05.
    // 0..9 with 10 and 20 pixels of reach over 100 pixels: -0.45..9.45 fills 70 pixels, so one
    // pixel is 9.9 / 70 = 0.141428571..., and the ends move out by 10 and 20 of them.
    // A reach of 80 + 20 pixels is more than half of 100: scaled to 40 + 10, one pixel is
    // 9.9 / 50 = 0.198.
    // A point (5..5) keeps the axis's span (4, or 1 where the axis has none) about itself.
    const AxisCase cases[] = {
        {"x", 0, 10, {-1, 11, 0, 892}, 0, 0, true, -0.5, 10.5},
        {"y falls with the rows", 0, 1, {0.45, -0.35, 60, 570}, 0, 0, false, 1.05, -0.05},
        {"reach", 0, 9, {0, 1, 0, 100}, 10, 20, true, -0.45 - 10 * 9.9 / 70, 9.45 + 20 * 9.9 / 70},
        {"reach of y, up then down",
         0,
         9,
         {1, 0, 0, 100},
         10,
         20,
         true,
         9.45 + 10 * 9.9 / 70,
         -0.45 - 20 * 9.9 / 70},
        {"too much reach",
         0,
         9,
         {0, 1, 0, 100},
         80,
         20,
         true,
         -0.45 - 40 * 0.198,
         9.45 + 10 * 0.198},
        {"frame from right to left", 0, 10, {10, 0, 100, 0}, 0, 0, true, 10.5, -0.5},
        {"point", 5, 5, {0, 4, 0, 100}, 3, 3, true, 3, 7},
        {"point on a falling axis", 5, 5, {4, 0, 0, 100}, 0, 0, true, 7, 3},
        {"point on a flat view", 5, 5, {2, 2, 0, 100}, 0, 0, false, 5.5, 4.5},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fit =
            fit_axis(c.low, c.high, c.axis, c.reach_low, c.reach_high, c.grows_when_flat);
        ASSERT_TRUE(fit.has_value());
        EXPECT_NEAR(fit->first, c.expect0, 1e-12);
        EXPECT_NEAR(fit->second, c.expect1, 1e-12);
    }
    // A frame without width has no view to fit.
    EXPECT_FALSE(fit_axis(0, 1, AxisFrame{0, 1, 50, 50}, 0, 0, true).has_value());
}

TEST(DrawnExtent, CoversFinitePointsAndKeepsTheWidestReach) {
    DrawnExtent e;
    EXPECT_TRUE(e.empty());
    e.add(2, -1, PixelReach{3, 0, 1, 7});
    e.add(INFINITY, 100);
    e.add(-4, std::nan(""));
    e.add(1, 5, PixelReach{0, 9, 2, 0});
    EXPECT_FALSE(e.empty());
    EXPECT_EQ(e.x_low(), 1);
    EXPECT_EQ(e.x_high(), 2);
    EXPECT_EQ(e.y_low(), -1);
    EXPECT_EQ(e.y_high(), 5);
    EXPECT_EQ(e.reach().left, 3);
    EXPECT_EQ(e.reach().right, 9);
    EXPECT_EQ(e.reach().up, 2);
    EXPECT_EQ(e.reach().down, 7);
    e.clear();
    EXPECT_TRUE(e.empty());
}

// The test plot with a drawing in distinct colours: a wide line, a moveto-lineto line, a
// cross, a box, two labels and a polyline that the window draws on the canvas itself. Its y
// values are v on a linear axis and e^(10 v) on a logarithmic one, so the drawing has the same
// axis values either way.
class DrawingWindow : public PlotTestWindow {
  public:
    enum class Drawing { Nothing, OneLine, Everything };
    Drawing drawing = Drawing::Everything;

    static int colour(int k) { return rgb(200, 40 + 20 * k, 30); }

    double Y(double v) const { return log_y ? std::exp(10 * v) : v; }

    // A frame inside the canvas on every side, so that a mark beyond it would still show.
    void FormCreate() override {
        PlotTestWindow::FormCreate();
        frame_left = 40;
        frame_right = 800;
        frame_bottom = 500;
    }

    void FormPaint() override {
        ++paints;
        draw_standard_axes();
        if (drawing == Drawing::OneLine) {
            drawline(colour(0), 1, 0, Y(0), 10, Y(1));
        } else if (drawing == Drawing::Everything) {
            drawline(colour(0), 3, 1, Y(0.1), 3, Y(0.2));
            moveto(2, Y(-0.1));
            lineto(colour(1), 1, 4, Y(0.3));
            drawcross(colour(2), 3, 6, Y(0));
            drawbox(colour(3), colour(3), 5, Y(0.25), 2);
            // Labels reaching further than the margins: one to the right of the rightmost
            // point, one two lines below the lowest.
            string_box(colour(4), QStringLiteral("a label wider than the margin"), 7, Y(0.15),
                       false, 0, false, true);
            number_box(colour(5), false, 1.5, Y(-0.1), 12.25, 2, true, false, 2);
            Canvas& c = canvas();
            c.pen.color = colour(6);
            c.pen.width = 1;
            c.move_to(integerx(0.5), integery(Y(0)));
            c.line_to(integerx(2.5), integery(Y(0.05)));
            note_drawn(0.5, Y(0));
            note_drawn(2.5, Y(0.05));
        }
    }
};

class FitView : public ::testing::Test {
  protected:
    std::unique_ptr<DrawingWindow> w{create_form<DrawingWindow>()};

    void press_home() { send_key(*w->client(), Qt::Key_Home); }

    // The box around every pixel of the drawing's colours; empty when none is on the canvas.
    QRect drawing_box() {
        const Canvas& c = w->canvas();
        QRect box;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                for (int k = 0; k <= 6; ++k)
                    if (c.pixel(x, y) == DrawingWindow::colour(k))
                        box |= QRect(x, y, 1, 1);
        return box;
    }
};

// Home on a line from (0, 0) to (10, 1) on a frame 40..800 x 60..500: the view becomes
// -0.5..10.5 across and 1.05..-0.05 down, and the window repaints once.
TEST_F(FitView, HomeFramesTheDrawingWithItsMargin) {
    w->drawing = DrawingWindow::Drawing::OneLine;
    w->show();
    const int paints = w->paints;
    press_home();
    EXPECT_EQ(w->paints, paints + 1);
    EXPECT_NEAR(w->view_left, -0.5, 1e-12);
    EXPECT_NEAR(w->view_right, 10.5, 1e-12);
    EXPECT_NEAR(w->view_top, 1.05, 1e-12);
    EXPECT_NEAR(w->view_bottom, -0.05, 1e-12);
}

// Every mark and label lies inside the frame after Home, on a linear and on a logarithmic y
// axis, and the drawing fills the frame but for its margins: 5 % of the drawing's span each
// side leaves it at least 90 % less the marks' reach.
TEST_F(FitView, AfterHomeEveryMarkAndLabelLiesInsideTheFrame) {
    for (bool logarithmic : {false, true}) {
        SCOPED_TRACE(logarithmic ? "log y" : "linear y");
        w->FormCreate();
        w->log_y = logarithmic;
        w->show();
        w->repaint_now();
        // Before: the drawing takes a small part of the -1..11 x -0.35..0.45 view.
        EXPECT_LT(drawing_box().width(), 0.8 * (w->frame_right - w->frame_left));
        press_home();
        const QRect frame(QPoint(w->frame_left, w->frame_top),
                          QPoint(w->frame_right - 1, w->frame_bottom - 1));
        const QRect box = drawing_box();
        EXPECT_TRUE(frame.contains(box))
            << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        EXPECT_GT(box.width(), 0.85 * frame.width());
        EXPECT_GT(box.height(), 0.85 * frame.height());
        // Home again frames the same drawing the same way.
        const double left = w->view_left, top = w->view_top;
        press_home();
        EXPECT_NEAR(w->view_left, left, 1e-12);
        EXPECT_NEAR(w->view_top, top, 1e-12);
    }
}

// Home keeps to the axes the wheel zooms, and is the window's to take with Ctrl.
TEST_F(FitView, HomeFitsOnlyTheZoomedAxesAndLeavesCtrlHomeAlone) {
    w->show();
    w->zoom_x = false;
    press_home();
    EXPECT_EQ(w->view_left, -1);
    EXPECT_EQ(w->view_right, 11);
    EXPECT_GT(w->view_top, 0.3); // the drawing's y reaches 0.3, the view a little beyond
    EXPECT_LT(w->view_top, 0.4);

    w->FormCreate();
    send_key(*w->client(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w->view_top, 0.45);
    EXPECT_EQ(w->view_bottom, -0.35);
}

// A window that has drawn nothing keeps its view and is not repainted: before any paint, and
// after a paint that drew only its axes.
TEST_F(FitView, HomeOnAnEmptyWindowChangesNothing) {
    w->drawing = DrawingWindow::Drawing::Nothing;
    press_home();
    w->show();
    w->repaint_now();
    const int paints = w->paints;
    press_home();
    EXPECT_EQ(w->paints, paints);
    EXPECT_EQ(w->view_left, -1);
    EXPECT_EQ(w->view_right, 11);
    EXPECT_EQ(w->view_top, 0.45);
    EXPECT_EQ(w->view_bottom, -0.35);

    PlotTestWindow bare; // paints nothing at all, not even axes
    bare.create();
    bare.show();
    bare.fit_view();
    EXPECT_EQ(bare.view_left, -1);
    EXPECT_EQ(bare.view_top, 0.45);
}

// A window may ask to open on the fit of its first picture: done once, at the first show.
TEST_F(FitView, AWindowCanOpenOnTheFitOfItsFirstPicture) {
    w->drawing = DrawingWindow::Drawing::OneLine;
    w->fit_view_when_first_shown();
    w->show();
    EXPECT_NEAR(w->view_left, -0.5, 1e-12);
    EXPECT_NEAR(w->view_top, 1.05, 1e-12);
    w->hide();
    w->FormCreate();
    w->show();
    EXPECT_EQ(w->view_left, -1);
}

TEST_F(FitView, TheTooltipNamesHome) {
    EXPECT_TRUE(w->client()->toolTip().contains(QStringLiteral("Home fit view")));
}

} // namespace
