// The short-rate window's theory line: the closed-form price beside the mean price of the
// stored paths. Closed forms at the window's defaults (r0 = 0.02, a = 0.01, b = 0.02,
// sigma = 0.02) per unit paid at t = 10, from the Riccati equations integrated with mpmath:
// Vasicek 0.871004536802822, CIR 0.819737172830988; Merton by hand below.

#include "interest_windows_fixture.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/theory_line.h"
#include "test_support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {
class BondTheory : public InterestWindows {
  protected:
    QString theory() { return rates->theory_line().text(); }
    // The number that follows `label` in the line.
    double number_after(const QString& label) {
        const auto match =
            QRegularExpression(QRegularExpression::escape(label) + QStringLiteral(" (\\S+)"))
                .match(theory());
        EXPECT_TRUE(match.hasMatch()) << theory().toStdString();
        return match.hasMatch() ? str_to_float(match.captured(1)) : NAN;
    }
};
} // namespace

// The stored paths estimate the closed form: after 400 Vasicek paths their mean lies within
// three standard errors of it, and it is the mean that "calc mean" writes.
TEST_F(BondTheory, TheMeanOfThePathsEstimatesTheClosedForm) {
    rates->repaint_now();
    EXPECT_TRUE(theory().contains(QStringLiteral("Vasicek closed form 87.10045 for 100 at t = 10")))
        << theory().toStdString();
    EXPECT_TRUE(theory().contains(QStringLiteral("no paths yet")));

    simulate(400); // the line follows the run without a repaint
    const double mean = number_after(QStringLiteral("400 paths: mean"));
    const double error = number_after(QStringLiteral("\u00b1"));
    EXPECT_GT(error, 0.5);
    EXPECT_LT(error, 3);
    EXPECT_NEAR(mean, 87.10045, 3 * error);
    rates->Button4->press(); // "calc mean"
    EXPECT_NEAR(str_to_float(rates->Label8->caption()), mean, 1e-4);
    EXPECT_EQ(rates->client()->accessibleDescription(), theory());
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(BondTheory, EachModelAndTheShift) {
    simulate(3);
    struct Case {
        int model;
        const char* expected;
    };
    // model  the line's start
    const Case cases[] = {
        {0, "Rendleman-Bartter: no closed-form bond price \u00b7 3 stored paths simulated with "
            "Vasicek: not compared"},
        {2, "Cox-Ingersoll-Ross closed form 81.97372 for 100"},
        {3, "Hull-White: no closed-form bond price"},
        // 100 exp(-(0.2 + 0.5 - 0.0666667)): -ln P = r0 T + a T^2 / 2 - sigma^2 T^3 / 6
        {4, "Merton closed form 53.08195 for 100"},
    };
    for (const Case& c : cases) {
        rates->RadioGroup1->set_item_index(c.model);
        rates->repaint_now();
        EXPECT_TRUE(theory().startsWith(QString::fromUtf8(c.expected))) << theory().toStdString();
    }

    // "dBt shift" with lambda = 0.001: the paths are discounted at r - s with
    // s = sqrt(12 / 892) 0.001 / 0.02, which multiplies the closed form by e^(10 s) = 1.0597079.
    rates->RadioGroup1->set_item_index(1);
    rates->Edit8->set_text(QStringLiteral("0.001"));
    rates->Button5->press();
    EXPECT_NEAR(number_after(QStringLiteral("Vasicek closed form")), 87.10045 * 1.0597079, 1e-3);
    EXPECT_TRUE(theory().contains(QStringLiteral("(\u03bb = 0.001)"))) << theory().toStdString();
    EXPECT_NEAR(str_to_float(rates->Label8->caption()), number_after(QStringLiteral("mean")), 1e-4);

    // A bad box is said in the line; the paint goes on.
    rates->Edit6->set_text(QStringLiteral("x"));
    rates->repaint_now();
    EXPECT_TRUE(theory().contains(QStringLiteral("'x' is not a valid floating point value")));
    EXPECT_TRUE(recorded_errors().empty());
}

// The line names the model and parameters on the panel as soon as they change, without a
// repaint, and sets the paths beside the closed form only while they were simulated with them.
// Vasicek at a = 0.02 (other defaults): -ln P = b T - v / 2 with
// v = sigma^2 / a^2 (T - B - a B^2 / 2), B = (1 - e^(-aT)) / a, so 100 P = 86.72197 (mpmath).
TEST_F(BondTheory, FollowsThePanelAndComparesOnlyPathsOfItsModel) {
    rates->Button1->press(); // "Simulation"
    EXPECT_TRUE(
        theory().startsWith(QStringLiteral("Vasicek closed form 87.10045 for 100 at t = 10 \u00b7 "
                                           "1 path: ")))
        << theory().toStdString();

    rates->RadioGroup1->click_item(2);
    EXPECT_EQ(theory(),
              QStringLiteral("Cox-Ingersoll-Ross closed form 81.97372 for 100 at t = 10 "
                             "\u00b7 1 stored path simulated with Vasicek: not compared"));
    rates->RadioGroup1->click_item(1);
    EXPECT_TRUE(theory().contains(QStringLiteral("\u00b7 1 path: "))) << theory().toStdString();

    // A parameter typed into its box: the closed form follows it, the path is not compared.
    rates->Edit1->setText(QStringLiteral("0.02"));
    EXPECT_EQ(theory(), QStringLiteral("Vasicek closed form 86.72197 for 100 at t = 10 \u00b7 1 "
                                       "stored path simulated with a = 0.01: not compared"));
    rates->Edit3->setText(QStringLiteral("0.03"));
    EXPECT_TRUE(
        theory().endsWith(QStringLiteral("simulated with a = 0.01, \u03c3 = 0.02: not compared")))
        << theory().toStdString();
    // A path simulated now with these values is compared again.
    rates->Button7->press();
    rates->Button1->press();
    EXPECT_TRUE(theory().contains(QStringLiteral("\u00b7 1 path: "))) << theory().toStdString();

    // Merton paths do not use b: a change of b leaves them comparable.
    rates->RadioGroup1->click_item(4);
    rates->Button7->press();
    simulate(2);
    rates->Edit2->setText(QStringLiteral("0.5"));
    EXPECT_TRUE(theory().contains(QStringLiteral("\u00b7 2 paths: mean ")))
        << theory().toStdString();
    EXPECT_TRUE(recorded_errors().empty());
}

// Paths of several models, or of one model with several parameters, are not averaged into one
// estimate; nor are Hull-White paths that followed different drawings of the level.
TEST_F(BondTheory, MixedPathsHaveNoSingleClosedForm) {
    const QString mixed =
        QStringLiteral(" \u00b7 paths of mixed models or parameters: no single closed form");
    rates->Button1->press();
    rates->RadioGroup1->click_item(2);
    rates->Button1->press();
    EXPECT_EQ(theory(),
              QStringLiteral("Cox-Ingersoll-Ross closed form 81.97372 for 100 at t = 10") + mixed);
    rates->repaint_now();
    EXPECT_TRUE(theory().endsWith(mixed)) << theory().toStdString();

    // One model, two values of sigma.
    rates->Button7->press();
    rates->Button1->press();
    rates->Edit3->setText(QStringLiteral("0.05"));
    rates->Button1->press();
    EXPECT_TRUE(theory().endsWith(mixed)) << theory().toStdString();

    // Hull-White: a stroke of the pen between two paths.
    rates->RadioGroup1->click_item(3);
    rates->Button7->press();
    rates->Button1->press();
    EXPECT_TRUE(theory().startsWith(
        QStringLiteral("Hull-White: no closed-form bond price \u00b7 1 path: ")))
        << theory().toStdString();
    rates->SpeedButton1->set_down(true);
    send_mouse_press(*rates, {300, 200});
    send_mouse_move(*rates, {320, 190}, Qt::LeftButton);
    send_mouse_release(*rates, {320, 190});
    rates->SpeedButton1->set_down(false);
    EXPECT_TRUE(theory().endsWith(
        QStringLiteral("1 stored path simulated with another central tendency: not compared")))
        << theory().toStdString();
    rates->Button1->press();
    EXPECT_TRUE(theory().endsWith(mixed)) << theory().toStdString();
    EXPECT_TRUE(recorded_errors().empty());
}
