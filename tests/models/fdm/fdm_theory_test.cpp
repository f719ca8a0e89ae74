// The finite-difference window's theory line. Black-Scholes at the window's defaults (S0 = K =
// 100, T = 0.25, sigma = 0.2, r = ln 1.05 = 0.0487902) computed independently with mpmath (30
// digits): call 4.599185, put 3.386839, binary above K 0.5222797, band [100, 101] 0.03918898,
// call delta 0.5682716, gamma 0.03930862. The grid's own root values are its worked example.

#include "models/fdm/model/fdm_session.h"
#include "models/fdm/ui/fdm_form.h"

#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/theory_line.h"
#include "test_support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
class FdmTheory : public ::testing::Test {
  protected:
    // The window's session, as the program makes it for the window.
    FdmSession session;
    void SetUp() override {
        clear_recorded_errors();
        form.reset(create_form<TFDMform>(session));
    }
    QString theory() { return form->theory_line().text(); }
    double difference() {
        const auto match = QRegularExpression(QStringLiteral("difference (\\S+)")).match(theory());
        EXPECT_TRUE(match.hasMatch()) << theory().toStdString();
        return str_to_float(match.captured(1));
    }
    std::unique_ptr<TFDMform> form;
};
} // namespace

TEST_F(FdmTheory, BlackScholesAtS0WithTheContinuousRate) {
    struct Case {
        int option;
        int display;
        const char* expected; // Black-Scholes as the line writes it
        const char* grid;     // the start of the grid's root value
    };
    // option  display  Black-Scholes  grid
    const Case cases[] = {
        {0, 0, "call = 4.599185", "grid 4.520"},
        {1, 0, "put = 3.386839", "grid 3.309"},
        {2, 0, "binary [K, \u221e] = 0.5222797", "grid 0.620"},
        {3, 0, "binary [K, L] = 0.03918898", "grid 0.195"},
        {0, 1, "call \u0394 = 0.5682716", "grid 0.562"},
        {0, 2, "call \u0393 = 0.03930862", "grid 0.0413"},
    };
    for (const Case& c : cases) {
        form->RadioGroup1->set_item_index(c.display);
        form->RadioGroup2->set_item_index(c.option);
        form->repaint_now();
        const QString text = theory();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.grid))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("r = ln(1 + i) = 0.04879"))) << text.toStdString();
        EXPECT_EQ(form->client()->accessibleDescription(), text);
    }
    // The call's difference, grid minus Black-Scholes: 4.5208 - 4.599185, to the worked
    // example's four decimals.
    form->RadioGroup2->set_item_index(0);
    form->RadioGroup1->set_item_index(0);
    form->repaint_now();
    EXPECT_NEAR(difference(), 4.5208 - 4.599185, 5e-5);
    EXPECT_TRUE(recorded_errors().empty());
}

// Halving dS and quartering dt (sigma^2 S^2 dt / dS^2 stays 0.4, inside the scheme's stable
// range) brings the grid at least twice as close to Black-Scholes.
TEST_F(FdmTheory, TheGridApproachesItAsTheStepsShrink) {
    form->repaint_now();
    const double coarse = difference();
    form->Edit2->set_text(QStringLiteral("2.5"));
    form->Edit8->set_text(QStringLiteral("0.00625"));
    form->repaint_now();
    const double fine = difference();
    EXPECT_LT(std::fabs(fine), std::fabs(coarse) / 2) << coarse << " " << fine;
}

TEST_F(FdmTheory, WithoutGreeksOrValueTheLineSaysSo) {
    // T / dt = 0.4 rounds to no step: the root is the expiry node, which has no delta.
    form->Edit1->set_text(QStringLiteral("0.01"));
    form->RadioGroup1->set_item_index(1);
    form->repaint_now();
    EXPECT_TRUE(theory().contains(QStringLiteral("the grid has no \u0394 at expiry")))
        << theory().toStdString();
    // S0 = 0 has no lognormal price; the grid still runs.
    form->Edit1->set_text(QStringLiteral("0.25"));
    form->Edit4->set_text(QStringLiteral("0"));
    form->repaint_now();
    EXPECT_TRUE(theory().contains(QStringLiteral("no value"))) << theory().toStdString();
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(FdmTheory, EachMethodStatesItsOwnError) {
    // theta-scheme: the grid and its difference from Black-Scholes, named by theta.
    form->RadioGroup4->set_item_index(1);
    form->repaint_now();
    EXPECT_TRUE(theory().contains(QStringLiteral("call = 4.599185"))) << theory().toStdString();
    EXPECT_TRUE(theory().contains(QStringLiteral("\u03b8 = 1 grid"))) << theory().toStdString();
    // dS = 5 is coarse: the second-order space error alone is about 0.13 (halving dS quarters it).
    EXPECT_LT(std::fabs(difference()), 0.25);
    // Monte Carlo: the estimate with its standard error, in every display mode.
    form->RadioGroup4->set_item_index(2);
    for (int display : {0, 1, 2}) {
        form->RadioGroup1->set_item_index(display);
        const auto match =
            QRegularExpression(
                QStringLiteral("Monte Carlo.* (\\S+) \u00b1 (\\S+) \\(standard error\\)"))
                .match(theory());
        ASSERT_TRUE(match.hasMatch()) << theory().toStdString();
        EXPECT_GT(str_to_float(match.captured(2)), 0);
        // Within 3 standard errors of Black-Scholes at the root.
        EXPECT_LT(std::fabs(difference()), 3 * str_to_float(match.captured(2)))
            << theory().toStdString();
    }
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(FdmTheory, AmericanGivesTheEuropeanValueAndThePremium) {
    auto premium = [&] {
        const auto match =
            QRegularExpression(QStringLiteral("early-exercise premium (\\S+)")).match(theory());
        EXPECT_TRUE(match.hasMatch()) << theory().toStdString();
        return str_to_float(match.captured(1));
    };
    form->CheckBox1->set_checked(true);
    // A call on a share without dividends: never exercised early.
    EXPECT_TRUE(theory().contains(QStringLiteral("Black\u2013Scholes European call = 4.599185")))
        << theory().toStdString();
    EXPECT_EQ(premium(), 0);
    // The put: worth more than its European twin on the same grid (3.3092, the explicit root).
    form->RadioGroup2->set_item_index(1);
    EXPECT_TRUE(theory().contains(QStringLiteral("European put = 3.386839")))
        << theory().toStdString();
    EXPECT_TRUE(theory().contains(QStringLiteral("European 3.309"))) << theory().toStdString();
    EXPECT_GT(premium(), 0.05);
    EXPECT_TRUE(recorded_errors().empty());
}
