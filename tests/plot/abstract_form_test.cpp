// Expected values are the plot window's worked examples or hand calculations next to them.

#include "plot_test_window.h"
#include "test_support.h"

#include "numeric/colour.h"
#include "numeric/errors.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

class PlotWindow : public ::testing::Test {
  protected:
    std::unique_ptr<PlotTestWindow> w{create_form<PlotTestWindow>()};
};

TEST_F(PlotWindow, MapsWorldToPixelsWithHalvesToEven) {
    EXPECT_EQ(w->integerx(0), 74);   // 1/12 * 892 = 74.33
    EXPECT_EQ(w->integerx(10), 818); // 11/12 * 892 = 817.67
    // 892 pixels over 12 units: x = -1 + 1.5 * 12/892 lies on pixel 1.5 exactly? Use a frame
    // of 10 pixels over 10 units so that halves are exact.
    w->frame_left = 0;
    w->frame_right = 10;
    w->view_left = 0;
    w->view_right = 10;
    EXPECT_EQ(w->integerx(2.5), 2);
    EXPECT_EQ(w->integerx(3.5), 4);
    EXPECT_EQ(w->integerx(-0.5), 0);
    EXPECT_EQ(w->realx(w->frame_left), w->view_left);
    EXPECT_DOUBLE_EQ(w->realx(7), 7);
    EXPECT_DOUBLE_EQ(w->pixel_width(), 1);
}

TEST_F(PlotWindow, RowsGrowDownwardsAndLogAxesPlaceLogarithms) {
    EXPECT_EQ(w->integery(0.45), 60);
    EXPECT_EQ(w->integery(-0.35), 570);
    EXPECT_DOUBLE_EQ(w->realy(60), 0.45);
    w->log_y = true;
    w->view_top = 1;
    w->view_bottom = 0;
    EXPECT_EQ(w->integery(std::exp(1.0)), 60);
    EXPECT_EQ(w->integery(-5), 570); // a value <= 0 sits where 1 would
    EXPECT_EQ(w->integery(1), 570);
}

TEST_F(PlotWindow, ExtremeAndDegenerateViewsStayFinite) {
    const int far = w->integerx(1e300);
    EXPECT_GT(far, 1000000);
    EXPECT_LT(w->integerx(-1e300), -1000000);
    w->view_right = w->view_left;
    EXPECT_NO_FATAL_FAILURE(w->integerx(3));
    w->drawline(rgb(255, 255, 255), 1, 0, 0, 1e300, 1e300); // no hang: the line is clipped
    w->zoom_about(120, 100, 100);
    EXPECT_EQ(w->view_left, w->view_right); // a degenerate view is kept, not made NaN
}

TEST_F(PlotWindow, WheelZoomsAboutTheMouse) {
    struct Case {
        bool zoom_x, zoom_y;
        int delta;
        double left, right, top, bottom;
    };
    // Mouse at the centre of the frame (446, 315): span x 12 -> 12 * 0.976, y 0.8 -> 0.8 * 0.976
    // (or * 1.024 for a notch towards the user), about the centre 5 and 0.05.
    const Case cases[] = {
        {true, true, 120, -0.856, 10.856, 0.4404, -0.3404},
        {false, true, 120, -1, 11, 0.4404, -0.3404},
        {true, false, -120, -1.144, 11.144, 0.45, -0.35},
    };
    for (const Case& c : cases) {
        w->FormCreate();
        w->zoom_x = c.zoom_x;
        w->zoom_y = c.zoom_y;
        const int before = w->paints;
        w->zoom_about(c.delta, 446, 315);
        EXPECT_NEAR(w->view_left, c.left, 1e-12);
        EXPECT_NEAR(w->view_right, c.right, 1e-12);
        EXPECT_NEAR(w->view_top, c.top, 1e-12);
        EXPECT_NEAR(w->view_bottom, c.bottom, 1e-12);
        EXPECT_EQ(w->paints, before + 1);
    }
}

TEST_F(PlotWindow, AWheelEventKeepsTheAnchoredPointOnItsPixel) {
    w->show();
    const double x_before = w->realx(300);
    const double y_before = w->realy(200);
    send_wheel(*w, QPoint(300, 200), 120);
    EXPECT_NEAR(w->realx(300), x_before, 1e-12);
    EXPECT_NEAR(w->realy(200), y_before, 1e-12);
    EXPECT_NEAR(w->view_right - w->view_left, 12 * 0.976, 1e-12);
}

TEST_F(PlotWindow, DragPansBothAxes) {
    w->zoom_x = false; // the pan ignores the zoom flags
    w->show();
    const int before = w->paints;
    send_drag(*w, QPoint(200, 300), QPoint(300, 300));
    EXPECT_NEAR(w->view_left, -1 - 1200.0 / 892, 1e-12);
    EXPECT_NEAR(w->view_right, 11 - 1200.0 / 892, 1e-12);
    EXPECT_NEAR(w->view_top, 0.45, 1e-12);
    EXPECT_EQ(w->paints, before + 1);
    // A release without a press changes nothing and does not repaint.
    send_mouse_release(*w, QPoint(10, 10));
    EXPECT_NEAR(w->view_left, -1 - 1200.0 / 892, 1e-12);
    EXPECT_EQ(w->paints, before + 1);
}

TEST_F(PlotWindow, ResizeStretchesTheViewOverTheNewClientArea) {
    w->show();
    w->set_client_size(600, 400);
    QApplication::processEvents();
    EXPECT_EQ(w->frame_right, 600);
    EXPECT_EQ(w->frame_bottom, 400);
    EXPECT_EQ(w->frame_left, 0);
    EXPECT_EQ(w->view_left, -1);
    EXPECT_EQ(w->canvas().width(), 600);
}

TEST_F(PlotWindow, CrossCoversSevenPixelsOnEachDiagonal) {
    const int white = rgb(255, 255, 255);
    w->drawcross(white, 3, 0, 0);
    const int X = w->integerx(0);
    const int Y = w->integery(0);
    for (int k = -3; k <= 3; ++k) {
        EXPECT_EQ(w->canvas().pixel(X + k, Y + k), white) << k;
        EXPECT_EQ(w->canvas().pixel(X + k, Y - k), white) << k;
    }
    EXPECT_EQ(count_pixels(*w, white), 13); // 7 + 7 less the shared centre
}

TEST_F(PlotWindow, BoxIsFilledWithExclusiveRightAndBottomEdges) {
    const int red = rgb(255, 0, 0);
    const int grey = rgb(128, 128, 128);
    w->drawbox(red, grey, 0, 0, 3);
    const int X = w->integerx(0);
    const int Y = w->integery(0);
    EXPECT_EQ(w->canvas().pixel(X - 3, Y - 3), red);
    EXPECT_EQ(w->canvas().pixel(X + 2, Y + 2), red);
    EXPECT_EQ(w->canvas().pixel(X, Y), grey);
    EXPECT_EQ(w->canvas().pixel(X + 3, Y), 0);
    EXPECT_EQ(count_pixels(*w, red) + count_pixels(*w, grey), 36);
}

TEST_F(PlotWindow, LabelsArePlacedAndCentredOnThePoint) {
    const int yellow = rgb(255, 255, 0);
    Canvas& c = w->canvas();
    w->label_font_size = 12;
    w->string_box(yellow, QStringLiteral("Mean"), 5, 0.05, false, 1, false, false);
    c.font.size = 12;
    const int h = c.text_height(QStringLiteral("Mean"));
    const int X = w->integerx(5);
    const int Y = w->integery(0.05);
    // black text on a yellow box whose top-left corner is one text line below the point
    EXPECT_EQ(c.pixel(X, Y + h), yellow);
    EXPECT_EQ(c.pixel(X, Y + h - 1), 0);
    EXPECT_EQ(c.pixel(X - 1, Y + h), 0);

    c.clear(0);
    w->string_box(yellow, QStringLiteral("Mean"), 5, 0.05, false, 0, true, true);
    const int wd = c.text_width(QStringLiteral("Mean"));
    EXPECT_EQ(c.pixel(X - wd / 2, Y - h / 2), yellow);
    EXPECT_EQ(c.pixel(X - wd / 2 - 1, Y - h / 2), 0);
    EXPECT_EQ(c.pixel(X - wd / 2, Y - h / 2 - 1), 0);
}

TEST_F(PlotWindow, UnsetLabelSizeUsesTheDefaultFontHeight) {
    w->label_font_size = 0;
    w->string_box(rgb(0, 255, 0), QStringLiteral("x"), 5, 0, false, 0, false, false);
    EXPECT_EQ(w->canvas().font.size, 8);
}

TEST_F(PlotWindow, AWorldValueThatIsNotANumberIsAnInvalidOperation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(w->integerx(nan), EInvalidOp);
    EXPECT_THROW(w->integery(nan), EInvalidOp);
    w->log_x = true;
    w->log_y = true;
    EXPECT_THROW(w->integerx(nan), EInvalidOp);
    EXPECT_THROW(w->integery(nan), EInvalidOp);
}

// A paint that meets a value that is not a number stops there with the error box; what it drew
// before stays and nothing after it is drawn.
class NanPaintWindow : public PlotTestWindow {
  public:
    void FormPaint() override {
        drawline(rgb(255, 255, 255), 1, 0, 0, 10, 0);
        lineto(rgb(255, 255, 255), 1, 5, std::numeric_limits<double>::quiet_NaN());
        drawline(rgb(255, 0, 0), 1, 0, 0.1, 10, 0.1);
    }
};

TEST(PlotPaint, AValueThatIsNotANumberStopsThePaintWithItsError) {
    std::unique_ptr<NanPaintWindow> w{create_form<NanPaintWindow>()};
    clear_recorded_errors();
    w->repaint_now();
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0], "Invalid floating point operation");
    EXPECT_EQ(count_pixels(*w, rgb(255, 255, 255)), 818 - 74); // x 0..10: columns 74..817
    EXPECT_EQ(count_pixels(*w, rgb(255, 0, 0)), 0);
}

TEST_F(PlotWindow, QueuedWheelEventsRepaintOnceWithTheViewOfEveryNotch) {
    w->show();
    // Ten notches in about (300, 200), then two out: the anchored point keeps its pixel and the
    // span is 12 * 0.976^10 * 1.024^2 (each notch scales it by 1 - delta * 0.0002).
    const double x_anchor = w->realx(300);
    const double y_anchor = w->realy(200);
    const int before = w->paints;
    for (int i = 0; i < 10; ++i)
        post_wheel(*w, QPoint(300, 200), 120);
    for (int i = 0; i < 2; ++i)
        post_wheel(*w, QPoint(300, 200), -120);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(w->paints, before + 1);
    const double factor = std::pow(0.976, 10) * std::pow(1.024, 2);
    EXPECT_NEAR(w->view_right - w->view_left, 12 * factor, 1e-12);
    EXPECT_NEAR(w->view_top - w->view_bottom, 0.8 * factor, 1e-14);
    EXPECT_NEAR(w->realx(300), x_anchor, 1e-12);
    EXPECT_NEAR(w->realy(200), y_anchor, 1e-14);
    // A wheel event on its own still repaints at once when the loop comes round.
    send_wheel(*w, QPoint(300, 200), 120);
    EXPECT_EQ(w->paints, before + 2);
    // Repeats of a held zoom key queued behind one another join one run as well: every notch
    // counts, about the middle of the frame, and the picture repaints once.
    const double span = w->view_right - w->view_left;
    for (int i = 0; i < 5; ++i)
        send_key(*w->client(), Qt::Key_Plus, Qt::NoModifier);
    EXPECT_EQ(w->paints, before + 2);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(w->paints, before + 3);
    EXPECT_NEAR(w->view_right - w->view_left, span * std::pow(0.976, 5), 1e-12);
}

// A small window: thousands of zoom steps repaint it cheaply.
class SmallPlot : public TAbstractForm {
  public:
    SmallPlot() : TAbstractForm(QStringLiteral("Small"), 108, 134) {}
    void FormCreate() override {
        frame_right = 100;
        frame_bottom = 100;
        view_left = 4;
        view_right = 6;
        view_top = 1e6 + 1;
        view_bottom = 1e6 - 1;
        zoom_x = true;
        zoom_y = true;
    }
};

TEST(PlotZoom, ZoomingFarInStopsAtAFewHundredStepsAndZoomingOutWidensAgain) {
    std::unique_ptr<SmallPlot> w{create_form<SmallPlot>()};
    // Span 2 at 5 (ulp 8.9e-16) reaches 256 ulps after ln(2 / 2.3e-13) / -ln(0.976), about 1250
    // notches; at 1e6 (ulp 1.2e-10) after about 1000.
    for (int i = 0; i < 2500; ++i)
        w->zoom_about(120, 37, 61);
    const double x_span = w->view_right - w->view_left;
    const double y_span = w->view_top - w->view_bottom;
    EXPECT_GE(x_span, min_view_span(w->view_left, w->view_right));
    EXPECT_GE(y_span, min_view_span(w->view_top, w->view_bottom));
    EXPECT_LT(x_span, 1000 * 8.9e-16); // it did get that deep
    // Each notch out widens by 2.4 %: 2500 of them bring both spans back beyond their start.
    for (int i = 0; i < 2500; ++i)
        w->zoom_about(-120, 37, 61);
    EXPECT_GT(w->view_right - w->view_left, 2);
    EXPECT_GT(w->view_top - w->view_bottom, 2);
}

TEST_F(PlotWindow, KeysZoomAboutTheMiddleAndPanAsASixteenPixelDrag) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        double left, right, top, bottom;
    };
    // Frame 0..892 x 60..570, middle (446, 315) = world (5, 0.05). A notch scales both spans
    // (12 and 0.8) by 0.976 or 1.024 about it; a 16-pixel drag moves x by 16 * 12 / 892 and
    // y by 16 * 0.8 / 510. Right shows what lies right (a drag leftwards), Up what lies above.
    const double px = 16 * 12.0 / 892;
    const double py = 16 * 0.8 / 510;
    const Case cases[] = {
        {Qt::Key_Plus, Qt::ShiftModifier, -0.856, 10.856, 0.4404, -0.3404},
        {Qt::Key_Equal, Qt::NoModifier, -0.856, 10.856, 0.4404, -0.3404},
        {Qt::Key_Minus, Qt::KeypadModifier, -1.144, 11.144, 0.4596, -0.3596},
        {Qt::Key_Left, Qt::NoModifier, -1 - px, 11 - px, 0.45, -0.35},
        {Qt::Key_Right, Qt::NoModifier, -1 + px, 11 + px, 0.45, -0.35},
        {Qt::Key_Up, Qt::NoModifier, -1, 11, 0.45 + py, -0.35 + py},
        {Qt::Key_Down, Qt::NoModifier, -1, 11, 0.45 - py, -0.35 - py},
        // Shortcuts with Ctrl are the window's own.
        {Qt::Key_Equal, Qt::ControlModifier, -1, 11, 0.45, -0.35},
        {Qt::Key_Left, Qt::AltModifier, -1, 11, 0.45, -0.35},
    };
    w->show();
    for (const Case& c : cases) {
        w->FormCreate();
        send_key(*w->client(), c.key, c.modifiers);
        QApplication::processEvents(); // a zoom key's notch joins the wheel's queue
        SCOPED_TRACE(c.key);
        EXPECT_NEAR(w->view_left, c.left, 1e-12);
        EXPECT_NEAR(w->view_right, c.right, 1e-12);
        EXPECT_NEAR(w->view_top, c.top, 1e-12);
        EXPECT_NEAR(w->view_bottom, c.bottom, 1e-12);
    }
    EXPECT_EQ(w->client()->focusPolicy(), Qt::StrongFocus);
}
