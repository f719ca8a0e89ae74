// The finite-difference window opens on the fit of its grid, and Home frames a changed grid.

#include "models/fdm/model/fdm_session.h"
#include "models/fdm/ui/fdm_form.h"

#include "numeric/colour.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class FdmFitView : public ::testing::Test {
  protected:
    // The window's session, as the program makes it for the window.
    FdmSession session;
    void SetUp() override {
        clear_recorded_errors();
        form.reset(create_form<TFDMform>(session));
    }

    // The box around every pixel of the nodes (yellow outlines) and their labels (white boxes).
    QRect grid_box() {
        const Canvas& c = form->canvas();
        QRect box;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                if (c.pixel(x, y) == rgb(255, 255, 0) || c.pixel(x, y) == rgb(255, 255, 255))
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    QRect frame() const {
        return QRect(QPoint(form->frame_left, form->frame_top),
                     QPoint(form->frame_right - 1, form->frame_bottom - 1));
    }

    // The grid of times 0..T and prices lo..hi fills the frame but for its margins: 5 % of its
    // span free on each side, more on the right for the labels that start at the last column
    // and at the top for the theory line. Every node and label lies inside the frame.
    void expect_framed(double T, double lo, double hi) {
        const int left = form->integerx(0), right = form->integerx(T);
        const int top = form->integery(hi), bottom = form->integery(lo);
        EXPECT_GE(left - form->frame_left, 0.05 * (right - left) - 1);
        EXPECT_GE(form->frame_bottom - bottom, 0.05 * (bottom - top) - 1);
        EXPECT_GT(right - left, 0.75 * (form->frame_right - form->frame_left));
        EXPECT_GT(bottom - top, 0.75 * (form->frame_bottom - form->frame_top));
        // The frame reaches the window's right edge, where a label would be cut off unseen:
        // the labels of the last column, white boxes from the node to the right, end inside.
        const Canvas& c = form->canvas();
        for (double S : {lo, (lo + hi) / 2, hi}) {
            // The rightmost white pixel on the rows about the node (the box's edge is white
            // where the text is not).
            int end = -1;
            for (int y = form->integery(S) - 3; y <= form->integery(S) + 3; ++y)
                for (int x = right; x < c.width(); ++x)
                    if (c.pixel(x, y) == rgb(255, 255, 255))
                        end = std::max(end, x);
            EXPECT_GT(end, right + 10) << S; // a label is there
            EXPECT_LT(end, std::min(c.width(), form->frame_right) - 1) << S;
        }
        const QRect box = grid_box();
        EXPECT_FALSE(box.isEmpty());
        EXPECT_TRUE(frame().contains(box))
            << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    }

    std::unique_ptr<TFDMform> form;
};

// Created with time -0.1..3.5 and price 50..170, where the default grid (times 0..0.25 in ten
// steps, prices 100 +- 10 x 5 = 50..150) takes a sliver at the left; shown, it fills the plot.
TEST_F(FdmFitView, TheFirstPaintFramesTheGrid) {
    EXPECT_EQ(form->view_right, 3.5);
    form->show_form();
    EXPECT_TRUE(recorded_errors().empty());
    expect_framed(0.25, 50, 150);
    // Only the first showing fits the view.
    const double right = form->view_right;
    form->hide();
    form->view_right = 0.5;
    form->show_form();
    EXPECT_EQ(form->view_right, 0.5);
    EXPECT_NE(right, 0.5);
}

// A term of 0.5 in twenty steps reaches prices 100 +- 20 x 5 = 0..200: Home frames it.
TEST_F(FdmFitView, HomeFramesAChangedGrid) {
    form->show_form();
    form->Edit1->set_text("0.5");
    form->repaint_now();
    send_key(*form->client(), Qt::Key_Home);
    EXPECT_TRUE(recorded_errors().empty());
    expect_framed(0.5, 0, 200);
}

} // namespace
