// The convergence window of the finite-difference window, driven as a user would. Black-Scholes
// call at S0 = K = 100, T = 0.25, sigma = 0.2, r = ln 1.05 (mpmath): 4.5991847251619. With
// dS = 2 the band reaches 100 e^0.4 = 149.18, so S_max = 150 and the explicit bound is
// 2^2 / (0.2^2 150^2) = 0.0044444.

#include "models/fdm/model/fdm_session.h"
#include "models/fdm/ui/fdm_convergence_form.h"
#include "models/fdm/ui/fdm_form.h"

#include "numeric/colour.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/help_browser.h"
#include "test_support.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FdmConvergenceFormTest : public ::testing::Test {
  protected:
    // The window's session, as the program makes it for the window.
    FdmSession session;
    void SetUp() override {
        clear_recorded_errors();
        form.reset(create_form<TFDMform>(session));
    }

    void press_ctrl_k() {
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
        QApplication::sendEvent(form->client(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
        QApplication::sendEvent(form->client(), &release);
    }

    std::unique_ptr<TFDMform> form;
};

TEST_F(FdmConvergenceFormTest, CtrlKOpensTheChartAgainstDs) {
    press_ctrl_k();
    TFdmConvergenceForm& c = form->convergence_form();
    ASSERT_TRUE(c.isVisible());
    const ConvergenceChart& chart = c.chart();
    EXPECT_EQ(chart.x_name, "dS");
    EXPECT_TRUE(chart.log_x);
    EXPECT_TRUE(chart.log_y);
    ASSERT_EQ(chart.series.size(), 3u);
    for (const ConvergenceSeries& s : chart.series) {
        ASSERT_EQ(s.x.size(), 5u);
        EXPECT_EQ(s.x.back(), 5.0);
        EXPECT_TRUE(s.error.empty()); // exact values: no band
    }
    EXPECT_TRUE(chart.theory.contains(QStringLiteral("explicit \u221d dS^2.0")));
    EXPECT_TRUE(chart.theory.contains(QStringLiteral("Crank\u2013Nicolson \u221d dS^2.0")));
    EXPECT_TRUE(form->client()->toolTip().contains(convergence_hint()));
    EXPECT_EQ(help_page(*form), "finite_difference.html");
    EXPECT_EQ(help_page(c), "finite_difference_convergence.html");
    EXPECT_TRUE(recorded_errors().empty());
}

// The chart follows every repaint of its window: a new dS, a bad box, the box mended.
TEST_F(FdmConvergenceFormTest, FollowsTheWindowAndDrawsTheDivergingGrid) {
    TFdmConvergenceForm& c = form->convergence_form();
    c.open();
    c.RadioGroup1->click_item(1); // against dt
    form->Edit2->set_text("2");
    form->repaint_now();
    const ConvergenceChart& chart = c.chart();
    EXPECT_EQ(chart.x_name, "dt");
    ASSERT_EQ(chart.marks.size(), 1u);
    EXPECT_NEAR(chart.marks[0].x, 4.0 / 900, 1e-15);
    // The explicit grid's points past the bound are on the chart, far from the limit, and drawn
    // in its colour to the right of the mark, below the legend.
    const ConvergenceSeries& ex = chart.series[0];
    ASSERT_GT(ex.x.back(), 2 * chart.marks[0].x);
    EXPECT_GT(ex.value.back(), 1e3);
    const int mark_column = c.integerx(chart.marks[0].x);
    int yellow_right = 0;
    for (int y = c.frame_top + 40; y < c.frame_bottom; ++y)
        for (int x = mark_column + 3; x < c.frame_right; ++x)
            yellow_right += c.canvas().pixel(x, y) == rgb(255, 255, 0);
    EXPECT_GT(yellow_right, 20);
    EXPECT_TRUE(chart.theory.contains(QStringLiteral("S_max = 150")));

    form->Edit3->set_text("x");
    form->repaint_now();
    EXPECT_EQ(recorded_errors().size(), 1u); // the window's own box, none from the chart
    EXPECT_TRUE(c.chart().series.empty());
    EXPECT_TRUE(c.chart().theory.startsWith(QStringLiteral("Cannot compute: ")));
    form->Edit3->set_text("0.2");
    form->repaint_now();
    EXPECT_EQ(c.chart().series.size(), 3u);
}

TEST_F(FdmConvergenceFormTest, ValueChartHasBlackScholesAsItsReference) {
    TFdmConvergenceForm& c = form->convergence_form();
    c.open();
    c.RadioGroup2->click_item(1); // values
    const ConvergenceChart& chart = c.chart();
    EXPECT_FALSE(chart.log_y);
    ASSERT_TRUE(chart.reference);
    EXPECT_NEAR(*chart.reference, 4.5991847251619, 1e-10);
    // The finest grid (dS = 5/16) lies within 1e-3 of it.
    EXPECT_NEAR(chart.series[0].value.front(), 4.5991847251619, 1e-3);
    EXPECT_TRUE(recorded_errors().empty());
}

// The chart computes from the boxes as they stand, also from one typed in since the window's
// last repaint, and says which box it cannot read. Black-Scholes call at K = 105 (S0 = 100,
// T = 0.25, r = ln 1.05, sigma = 0.2): d1 = -0.3159262, d2 = -0.4159262, 2.4672590 (the closed
// form with erfc in Python).
TEST_F(FdmConvergenceFormTest, ChartReadsABoxTypedSinceTheLastRepaint) {
    TFdmConvergenceForm& c = form->convergence_form();
    c.open();
    c.RadioGroup2->click_item(1); // values
    form->Edit5->set_text("105");
    c.RadioGroup1->click_item(1); // against dt: a sweep of its own
    ASSERT_TRUE(c.chart().reference);
    EXPECT_NEAR(*c.chart().reference, 2.4672590, 1e-7);
    form->Edit5->set_text("abc");
    c.RadioGroup1->click_item(0);
    EXPECT_TRUE(c.chart().series.empty());
    EXPECT_TRUE(c.chart().theory.contains(QStringLiteral("'abc'")))
        << c.chart().theory.toStdString();
    EXPECT_TRUE(recorded_errors().empty());
}

} // namespace
