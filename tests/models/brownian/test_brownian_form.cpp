// The Brownian path window: its paths on the canvas, the rescaling buttons, the refused inputs
// and the redraw on every repaint, zoom and pan.

#include "brownian_window.h"
#include "numeric/colour.h"
#include "numeric/extended.h"
#include "numeric/number_text.h"
#include "numeric/random.h"
#include "platform/control_help.h"
#include "platform/controls.h"
#include "platform/help_browser.h"
#include "shell/start_form.h"
#include "strict_csv.h"
#include "test_support.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const int path_colour = rgb(255, 255, 150);
const int axis_colour = rgb(80, 80, 200);

class BrownianFormTest : public testing::Test {
  protected:
    void SetUp() override {
        form->show_form();
        clear_recorded_errors();
        reset_random_seed_for_tests();
    }

    // The rightmost canvas column holding a path pixel, -1 when there is none.
    int rightmost_path_column() {
        const Canvas& c = form->canvas();
        for (int x = c.width() - 1; x >= 0; --x)
            for (int y = 0; y < c.height(); ++y)
                if (c.pixel(x, y) == path_colour)
                    return x;
        return -1;
    }

    // Repaints and returns how many uniforms the paint drew: a random-walk path draws one per
    // step, so this is its number of segments.
    std::uint64_t draws_of_repaint() {
        const std::uint32_t before = random_seed();
        form->Button1->press();
        return draws_since(before);
    }

    static std::uint64_t draws_since(std::uint32_t before) {
        for (std::uint64_t n = 0; n < 100000; ++n)
            if (lcg_advance(before, n) == random_seed())
                return n;
        return ~std::uint64_t{0};
    }

    BrownianWindow window;
    TBrownianForm* form = window.form;
};

} // namespace

// Defaults: the path starts at the pixel of (0, 10) and has 51 segments, its last one ending at
// t = 51, so its rightmost pixel sits next to the column of t = 51 (the end point of a line is
// left out; it is the column before, or the column itself for a steep last segment).
TEST_F(BrownianFormTest, DefaultPathRunsFromTheStartAcrossTheView) {
    EXPECT_EQ(draws_of_repaint(), 51u);
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_EQ(form->canvas().pixel(form->integerx(0), form->integery(10)), path_colour);
    const int end = form->integerx(51);
    EXPECT_GE(rightmost_path_column(), end - 1);
    EXPECT_LE(rightmost_path_column(), end);
    EXPECT_GT(count_pixels(*form, axis_colour), 0);
}

// "halve" and "double" write the rescaled values in the general format (15 significant digits:
// 1/sqrt 2 = 0.70710678118654752..., sqrt 2 = 1.41421356237309504... whose trailing zero goes),
// leave So alone and repaint: halving doubles the steps across the same view, 101 segments
// ending at t = 50.5.
// The 15-digit texts that "halve" and "double" write. In the x87 format they are exactly the
// rounded values of sqrt(2) chains; where extended is a double, sqrt(2) and the quotients carry
// 53 bits instead of 64, so a value next to a rounding boundary of its 15th digit may come out
// one unit off, and since each text feeds the next step the last digit drifts by a few units:
// there the texts are compared as numbers within 1e-14 relative.
void expect_scaled_text(const QString& actual, const char* expected) {
    if constexpr (extended_is_wider) {
        EXPECT_EQ(actual, expected);
    } else {
        const double want = str_to_float(expected);
        EXPECT_NEAR(str_to_float(actual.toStdString()), want, 1e-14 * std::max(1.0, want))
            << actual.toStdString();
    }
}

TEST_F(BrownianFormTest, HalveAndDoubleRescaleAndRepaint) {
    std::uint32_t before = random_seed();
    form->Button2->press();
    EXPECT_EQ(form->Edit1->text(), "0.5");
    expect_scaled_text(form->Edit2->text(), "0.707106781186548");
    EXPECT_EQ(form->Edit3->text(), "0.05");
    EXPECT_EQ(form->Edit4->text(), "10");
    EXPECT_EQ(draws_since(before), 101u);
    const int end = form->integerx(50.5);
    EXPECT_GE(rightmost_path_column(), end - 1);
    EXPECT_LE(rightmost_path_column(), end);

    form->Button3->press();
    form->Button3->press();
    EXPECT_EQ(form->Edit1->text(), "2");
    expect_scaled_text(form->Edit2->text(), "1.4142135623731");
    EXPECT_EQ(form->Edit3->text(), "0.2");
    EXPECT_EQ(form->Edit4->text(), "10");
    before = random_seed();
    form->Button2->press();
    EXPECT_EQ(form->Edit1->text(), "1");
    expect_scaled_text(form->Edit2->text(), "1");
    EXPECT_EQ(form->Edit3->text(), "0.1");
    EXPECT_EQ(draws_since(before), 51u);
    EXPECT_TRUE(recorded_errors().empty());
}

// A bad text in "halve" or "double" stops the button before any box is written.
TEST_F(BrownianFormTest, RescalingWithABadTextChangesNothing) {
    form->Edit3->set_text("x");
    for (PushButton* button : {form->Button2, form->Button3}) {
        clear_recorded_errors();
        button->press();
        EXPECT_EQ(recorded_errors(),
                  std::vector<std::string>{"'x' is not a valid floating point value"});
        EXPECT_EQ(form->Edit1->text(), "1");
        EXPECT_EQ(form->Edit2->text(), "1");
        EXPECT_EQ(form->Edit3->text(), "x");
    }
}

// Refused inputs: the paint draws the axes, then reports the first fault in reading order
// (dt, dx, drift, So, then the check of dt) and draws no segment.
TEST_F(BrownianFormTest, RefusedInputsLeaveTheAxesAndNoPath) {
    struct Case {
        const char* dt;
        const char* dx;
        const char* So;
        bool geometric;
        const char* message;
    };
    const Case cases[] = {
        // dt      dx     So    geometric
        {"abc", "1", "10", false, "'abc' is not a valid floating point value"},
        {"1", "1", "ten", false, "'ten' is not a valid floating point value"},
        {"0", "abc", "10", false, "'abc' is not a valid floating point value"},
        {"0", "1", "10", false, "dt must be greater than 0"},
        {"-0.5", "1", "10", false, "dt must be greater than 0"},
        {"1e-9", "1", "10", false, "dt is too small for this view"},
        {"1", "1", "0", true, "Floating point division by zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dt << " " << c.dx << " " << c.So);
        form->Edit1->set_text(c.dt);
        form->Edit2->set_text(c.dx);
        form->Edit4->set_text(c.So);
        form->CheckBox1->set_checked(c.geometric);
        clear_recorded_errors();
        form->Button1->press();
        EXPECT_EQ(recorded_errors(), std::vector<std::string>{c.message});
        EXPECT_GT(count_pixels(*form, axis_colour), 0);
        EXPECT_EQ(count_pixels(*form, path_colour), 0);
    }
}

// The number of steps follows the view: 101 segments to cross a view that ends at 100, none
// when the view ends left of the start (only the pen moves there).
TEST_F(BrownianFormTest, PathLengthFollowsTheRightEdge) {
    form->view_right = 100;
    EXPECT_EQ(draws_of_repaint(), 101u);
    form->view_left = -60;
    form->view_right = -10;
    EXPECT_EQ(draws_of_repaint(), 0u);
    EXPECT_EQ(count_pixels(*form, path_colour), 0);
    EXPECT_TRUE(recorded_errors().empty());
}

// Every repaint draws a new path: a second "Refresh" draws different pixels, and a wheel notch
// and a drag each draw a path across their new view (floor(view_right) + 1 steps with dt = 1).
TEST_F(BrownianFormTest, EveryRepaintZoomAndPanDrawsANewPath) {
    form->Button1->press();
    const QImage first = form->canvas().image();
    form->Button1->press();
    EXPECT_NE(form->canvas().image(), first);

    const int mid_x = (form->frame_left + form->frame_right) / 2;
    const int mid_y = (form->frame_top + form->frame_bottom) / 2;
    std::uint32_t before = random_seed();
    send_wheel(*form, QPoint(mid_x, mid_y), -120);
    EXPECT_GT(form->view_right, 50); // zoomed out
    EXPECT_EQ(draws_since(before), static_cast<std::uint64_t>(std::floor(form->view_right)) + 1);

    const double right = form->view_right;
    before = random_seed();
    send_drag(*form, QPoint(mid_x, mid_y), QPoint(mid_x - 100, mid_y));
    EXPECT_GT(form->view_right, right); // panned to the right
    EXPECT_EQ(draws_since(before), static_cast<std::uint64_t>(std::floor(form->view_right)) + 1);
    EXPECT_GT(count_pixels(*form, path_colour), 0);

    // A resize stretches the same view over the new client area and draws a new path.
    before = random_seed();
    form->set_client_size(600, 300);
    QApplication::processEvents();
    EXPECT_EQ(form->frame_right, 600);
    EXPECT_EQ(draws_since(before), static_cast<std::uint64_t>(std::floor(form->view_right)) + 1);
    EXPECT_TRUE(recorded_errors().empty());
}

// "Gaussian" draws each step by the polar method, two uniforms per try and at least one try per
// step, so the 51 steps of the default view take an even number of at least 102 uniforms (a
// random walk takes exactly 51).
TEST_F(BrownianFormTest, GaussianItemDrawsPolarDeviates) {
    form->RadioGroup1->set_item_index(1);
    const std::uint64_t draws = draws_of_repaint();
    EXPECT_GE(draws, 102u);
    EXPECT_EQ(draws % 2, 0u);
    // A try succeeds with chance pi/4, so the mean is 51 * 2 * 4/pi = 130 uniforms with a
    // standard deviation near 8; 204 would be nine of them above.
    EXPECT_LT(draws, 204u);
    EXPECT_GT(count_pixels(*form, path_colour), 0);
}

// Choosing the kind of path draws a new path at once, without "Refresh": a random walk of 51
// steps draws 51 uniforms, and the geometric check box starts another path.
TEST_F(BrownianFormTest, ChoosingTheKindOfPathRedrawsAtOnce) {
    std::uint32_t before = random_seed();
    form->RadioGroup1->set_item_index(1);
    EXPECT_GT(draws_since(before), 0u);
    form->RadioGroup1->set_item_index(0);
    before = random_seed();
    form->CheckBox1->set_checked(true);
    EXPECT_EQ(draws_since(before), 51u);
    EXPECT_TRUE(recorded_errors().empty());
}

// A geometric path that explodes is drawn while its levels are doubles (the far-off pixels are
// clamped), and the first level beyond the range of a double stops it with the overflow error.
TEST_F(BrownianFormTest, ExplodingGeometricPathStopsWithOverflow) {
    form->CheckBox1->set_checked(true);
    form->Edit2->set_text("1e100"); // |level| 1e100, 1e199, 1e298, then beyond 1.8e308
    form->Button1->press();
    EXPECT_EQ(recorded_errors(), std::vector<std::string>{"Floating point overflow"});
    EXPECT_GT(count_pixels(*form, path_colour), 0);
}

// The launcher's "Brownian Motion" button shows the window.
TEST_F(BrownianFormTest, OpensFromTheLauncher) {
    form->hide();
    TStartForm* start = create_form<TStartForm>();
    start->Button5->press();
    EXPECT_TRUE(form->isVisible());
    EXPECT_GT(count_pixels(*form, path_colour), 0);
    delete start;
}

// Home frames the path on the screen and draws that same path again in the new view (no new
// random draws): every path pixel then lies inside the frame, and the path fills it but for the
// 5 % margins. A second Home frames the same path the same way.
TEST_F(BrownianFormTest, HomeFramesThePathOnTheScreen) {
    form->RadioGroup1->set_item_index(1); // Gaussian: levels of every size
    form->Button1->press();
    const std::string before_csv = form->numbers_table().csv();
    const std::uint32_t seed = random_seed();
    send_key(*form->client(), Qt::Key_Home);
    EXPECT_EQ(random_seed(), seed);
    EXPECT_EQ(form->numbers_table().csv(), before_csv);
    EXPECT_LT(form->view_left, 0);
    EXPECT_GT(form->view_right, 51); // the path ends at t = 51, beyond the old right edge 50

    const Canvas& c = form->canvas();
    QRect box;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y) == path_colour)
                box |= QRect(x, y, 1, 1);
    const QRect frame(QPoint(form->frame_left, form->frame_top),
                      QPoint(form->frame_right - 1, form->frame_bottom - 1));
    EXPECT_TRUE(frame.contains(box));
    EXPECT_GT(box.width(), 0.85 * frame.width());
    EXPECT_GT(box.height(), 0.85 * frame.height());

    const double left = form->view_left, top = form->view_top;
    send_key(*form->client(), Qt::Key_Home);
    EXPECT_NEAR(form->view_left, left, 1e-12);
    EXPECT_NEAR(form->view_top, top, 1e-12);
    // The next repaint draws a new path again.
    EXPECT_GT(draws_of_repaint(), 0u);
    EXPECT_TRUE(recorded_errors().empty());
}

// After "halve" or "double" each rewritten box shows the start of its text, where its number
// begins, not the end of its digits.
TEST_F(BrownianFormTest, RewrittenBoxesShowTheStartOfTheirText) {
    for (PushButton* button : {form->Button2, form->Button3}) {
        button->press();
        for (EditBox* box : {form->Edit1, form->Edit2, form->Edit3})
            EXPECT_EQ(box->cursorPosition(), 0) << box->text().toStdString();
    }
}

// The saved times are the grid k dt written to 15 significant digits: with dt = 0.1 the walk's
// sums drift from the grid (0.1 + 0.1 + 0.1 = 0.30000000000000004), the saved times do not.
// Step k is at the decimal k / 10: its integer part, then its tenths unless they are 0.
TEST_F(BrownianFormTest, SavedTimesAreGridCoordinates) {
    form->Edit1->set_text("0.1");
    form->Button1->press();
    const CsvRows t = read_csv_with_header(form->numbers_table().csv());
    ASSERT_GT(t.rows.size(), 500u); // past t = 50
    for (std::size_t k = 0; k < t.rows.size(); ++k) {
        std::string expected = std::to_string(k / 10);
        if (k % 10 != 0)
            expected += "." + std::to_string(k % 10);
        ASSERT_EQ(t.rows[k].at("t"), expected) << k;
    }
}

namespace {

// A saved picture's caption names every parameter of the panel, so the path's settings can be
// typed in again; the buttons are not parameters. After "double" it carries the new step.
TEST_F(BrownianFormTest, CaptionParametersFollowThePanel) {
    const QStringList defaults = {"Walk = Random walk", "Geometric = off", "dt = 1", "dx = 1",
                                  "drift = 0.1",        "So = 10"};
    EXPECT_EQ(parameter_values(*form), defaults);
    form->RadioGroup1->set_item_index(1);
    form->CheckBox1->set_checked(true);
    // dt * 2, dx * sqrt 2, drift * 2; sqrt 2 = 1.41421356237309504... to 15 digits is
    // 1.41421356237310, whose trailing zero goes.
    form->Button3->press();
    const QStringList doubled = {"Walk = Gaussian",      "Geometric = on", "dt = 2",
                                 "dx = 1.4142135623731", "drift = 0.2",    "So = 10"};
    EXPECT_EQ(parameter_values(*form), doubled);
    EXPECT_EQ(help_page(*form).toStdString(), "brownian.html");
}

} // namespace
