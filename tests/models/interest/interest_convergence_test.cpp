// The convergence window of the short-rate paths: the mean discounted bond price of the first k
// paths against the closed form. Closed forms at the window's defaults (r0 = 0.02, a = 0.01,
// b = 0.02, sigma = 0.02) per unit paid at t = 10 from the Riccati equations (mpmath): Vasicek
// 0.871004536802822.

#include "interest_windows_fixture.h"
#include "models/interest/ui/interest_convergence_form.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double vasicek_price = 87.1004536802822;

class InterestConvergence : public InterestWindows {
  protected:
    TInterestConvergenceForm& window() { return rates->convergence(); }
    const ConvergenceChart& chart() { return window().chart(); }
    QString theory() { return chart().theory; }

    // Ctrl+K as the user presses it over the window's plot.
    static void press_ctrl_k(Form& form) {
        form.show_form();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QApplication::processEvents();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
        QApplication::sendEvent(form.client(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier, QStringLiteral("k"));
        QApplication::sendEvent(form.client(), &release);
    }

    // The exponent of "standard error ∝ k^p" in the theory line.
    double observed_exponent() {
        const auto match =
            QRegularExpression(QStringLiteral("standard error \u221d k\\^(-?[0-9.]+)"))
                .match(theory());
        EXPECT_TRUE(match.hasMatch()) << theory().toStdString();
        return match.hasMatch() ? match.captured(1).toDouble() : NAN;
    }
};
} // namespace

// After 1000 Vasicek paths the last point is the mean that "calc mean" writes, the band narrows
// like 1 / sqrt(k), and the closed form lies within its reach. A shift of the increments moves
// both alike.
TEST_F(InterestConvergence, EndsOnThePriceWindowsMeanAndNarrowsLikeOneOverRootK) {
    constexpr int count = 1000;
    simulate(count);
    press_ctrl_k(*rates);
    ASSERT_TRUE(window().isVisible());
    // "calc mean": the mean of the discounted curves at time 0 (recomputing them repaints the
    // price window, and the chart follows).
    rates->Button4->press();
    ASSERT_EQ(chart().series.size(), 1u);
    const ConvergenceSeries s = chart().series[0];
    ASSERT_EQ(s.x.size(), static_cast<std::size_t>(count));
    ASSERT_EQ(s.error.size(), s.x.size());
    EXPECT_EQ(s.x.front(), 1);
    EXPECT_EQ(s.x.back(), count);
    EXPECT_TRUE(std::isnan(s.error.front())); // one path: no spread, no band
    EXPECT_NEAR(s.value.back(), rates->session.shown_mean().value(),
                1e-10 * rates->session.shown_mean().value());
    ASSERT_TRUE(chart().reference.has_value());
    EXPECT_NEAR(*chart().reference, vasicek_price, 1e-9);
    EXPECT_LT(std::fabs(s.value.back() - vasicek_price), 3 * s.error.back());
    EXPECT_TRUE(theory().startsWith(
        QStringLiteral("Vasicek closed form 87.10045 \u00b7 mean of 1000 paths ")))
        << theory().toStdString();

    // Four times the paths, half the error: sd / sqrt(k) with the spread of the prices settled.
    EXPECT_NEAR(s.error[count - 1] / s.error[count / 4 - 1], 0.5, 0.1);
    EXPECT_NEAR(observed_exponent(), -0.5, 0.1);

    // "dBt shift" with lambda = 0.002: every price and the closed form grow by e^(sT),
    // s = sqrt(dt) lambda / sigma, dt = 12 / 892.
    rates->Edit8->setText(QStringLiteral("0.002"));
    rates->Button5->press();
    const ConvergenceSeries shifted = chart().series[0];
    EXPECT_NEAR(shifted.value.back(), rates->session.shown_mean().value(),
                1e-10 * rates->session.shown_mean().value());
    const double s_shift = std::sqrt(12.0 / 892) * 0.002 / 0.02;
    EXPECT_NEAR(*chart().reference, vasicek_price * std::exp(10 * s_shift), 1e-9);
    EXPECT_TRUE(recorded_errors().empty());
}

// The window follows the short-rate window as paths are added and the panel changes, opened
// from the price window as well, and says why there is no limit to draw.
TEST_F(InterestConvergence, FollowsThePathsAndSaysWhyThereIsNoLimit) {
    press_ctrl_k(*prices);
    ASSERT_TRUE(window().isVisible());
    EXPECT_TRUE(chart().series.empty());
    EXPECT_EQ(theory(), QStringLiteral("no paths yet: simulate paths in the short-rate window"));

    rates->Button1->press();
    ASSERT_EQ(chart().series.size(), 1u);
    EXPECT_EQ(chart().series[0].x.size(), 1u);
    EXPECT_TRUE(theory().contains(QStringLiteral(" \u00b7 1 path: "))) << theory().toStdString();

    // Paths of two models estimate no one price.
    rates->RadioGroup1->click_item(2);
    rates->Button1->press();
    EXPECT_FALSE(chart().reference.has_value());
    EXPECT_TRUE(theory().startsWith(
        QStringLiteral("paths of mixed models or parameters: no single closed form \u00b7 mean "
                       "of 2 paths ")))
        << theory().toStdString();

    // The limit is that of the paths' own model, not the panel's.
    rates->Button7->press();
    rates->RadioGroup1->click_item(0);
    simulate(3);
    rates->RadioGroup1->click_item(1);
    EXPECT_FALSE(chart().reference.has_value());
    EXPECT_TRUE(theory().startsWith(
        QStringLiteral("Rendleman-Bartter: no closed-form bond price \u00b7 mean of 3 paths ")))
        << theory().toStdString();

    // A bad box empties the chart and says why, without an error box on every repaint.
    rates->Edit6->setText(QStringLiteral("x"));
    rates->repaint_now();
    EXPECT_TRUE(chart().series.empty());
    EXPECT_TRUE(theory().contains(QStringLiteral("'x' is not a valid floating point value")))
        << theory().toStdString();
    EXPECT_TRUE(recorded_errors().empty());
    rates->Edit6->setText(QStringLiteral("100"));
    rates->repaint_now();
    EXPECT_EQ(chart().series[0].x.size(), 3u);
}

// The tooltips of a, b and sigma say what each is in the model chosen; every window has its page.
TEST_F(InterestConvergence, TooltipsFollowTheModelAndEveryWindowHasItsPage) {
    rates->RadioGroup1->click_item(1);
    EXPECT_EQ(rates->Edit1->toolTip(),
              QStringLiteral("speed of mean reversion a, per year, > 0: dr = a (b \u2212 r) dt + "
                             "\u03c3 dW"));
    EXPECT_EQ(rates->Edit1->accessibleDescription(), rates->Edit1->toolTip());
    rates->RadioGroup1->click_item(4);
    EXPECT_TRUE(rates->Edit1->toolTip().startsWith(QStringLiteral("drift a")));
    EXPECT_TRUE(rates->Edit2->toolTip().contains(QStringLiteral("not used by Merton")));
    EXPECT_TRUE(rates->Edit3->toolTip().endsWith(QStringLiteral("dr = a dt + \u03c3 dW")));
    EXPECT_EQ(rates->Edit3->accessibleDescription(), rates->Edit3->toolTip());

    EXPECT_EQ(help_page(*rates), QStringLiteral("interest.html"));
    EXPECT_EQ(help_page(*prices), QStringLiteral("bond_price.html"));
    EXPECT_EQ(help_page(window()), QStringLiteral("interest_convergence.html"));
}
