// The binomial window's theory line. Black-Scholes values for the window's defaults (S0 = K =
// 100, T = 2, r = 0.05, sigma = 0.2) computed independently with mpmath (30 digits): call
// 16.1267797, put 6.6105215, binary above K 0.5284232, binary band [100, 101] 0.0124604, call
// delta N(d1) = 0.6896910.

#include "models/binomial/model/binomial_session.h"
#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"

#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/theory_line.h"
#include "test_support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {
class BinomialTheory : public ::testing::Test {
  protected:
    // One session shared by the windows, as the program shares it.
    BinomialSession session;
    void SetUp() override {
        clear_recorded_errors();
        form = create_form<TBinomialForm>(session);
        BinomialForm = form;
        dist = create_form<TDistributionForm>(session);
        DistributionForm = dist;
    }
    void TearDown() override {
        BinomialForm = nullptr;
        DistributionForm = nullptr;
        delete dist;
        delete form;
    }
    QString theory() { return form->theory_line().text(); }
    // The number after "difference " in the line.
    double difference() {
        const auto match = QRegularExpression(QStringLiteral("difference (\\S+)")).match(theory());
        EXPECT_TRUE(match.hasMatch()) << theory().toStdString();
        return str_to_float(match.captured(1));
    }

    TBinomialForm* form = nullptr;
    TDistributionForm* dist = nullptr;
};
} // namespace

TEST_F(BinomialTheory, BlackScholesOfTheChosenOptionWithTheSigmaBox) {
    form->repaint_now();
    EXPECT_TRUE(theory().contains(QStringLiteral("choose an option type")));

    struct Case {
        int option;
        int display;
        const char* expected; // the Black-Scholes number as the line writes it
        const char* lattice;  // the root's value or hedge ratio
    };
    // option  display  Black-Scholes  lattice (the worked example of the default lattice, to 7
    // digits by hand: H(0, 0) = (17.877058 - 2.935826) / (113 - 93))
    const Case cases[] = {
        {0, 1, "= 16.12678", "lattice 11.4105"},           // call, option price
        {1, 1, "= 6.610522", "lattice 1.894237"},          // put
        {2, 1, "= 0.5284232", "lattice 0.7646274"},        // binary above K
        {3, 1, "= 0.01246044", "lattice 0 "},              // binary band [100, 101]
        {0, 2, "\u0394 = 0.689691", "\u0394 = 0.7470616"}, // call, hedge portfolio
        {0, 3, "= 16.12678", "lattice 11.4105"},           // P measure: the value still
    };
    for (const Case& c : cases) {
        form->RadioGroup2->set_item_index(c.option);
        form->RadioGroup1->set_item_index(c.display);
        const QString text = theory();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.lattice))) << text.toStdString();
        // It says which sigma it used, and that the default factors stand for another one:
        // ln(1.13 / 0.93) / 2 = 0.0973904.
        EXPECT_TRUE(text.contains(QStringLiteral("\u03c3 = 0.2 (\u03c3 box; u, d imply 0.09739)")))
            << text.toStdString();
        EXPECT_EQ(form->client()->accessibleDescription(), text);
    }
    EXPECT_TRUE(recorded_errors().empty());
}

// With "Auto adjust" on, u and d follow sigma as n grows and the root value tends to the
// Black-Scholes value: the line's difference shrinks (the lattice error oscillates as O(1/n)).
TEST_F(BinomialTheory, TheLatticeApproachesItWithAutoAdjust) {
    form->RadioGroup2->set_item_index(0);
    form->CheckBox2->set_checked(true);
    form->SpinEdit1->set_value(10);
    const double at_10 = difference();
    form->SpinEdit1->set_value(100);
    const double at_100 = difference();
    EXPECT_GT(std::fabs(at_10), 0.05);
    EXPECT_LT(std::fabs(at_100), 0.01);
    EXPECT_FALSE(theory().contains(QStringLiteral("imply"))) << theory().toStdString();
}

TEST_F(BinomialTheory, ABadSigmaBoxIsSaidInTheLineAndStopsNothing) {
    form->RadioGroup2->set_item_index(0);
    form->RadioGroup1->set_item_index(1);
    form->Edit9->set_text(QStringLiteral("abc"));
    form->repaint_now();
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_TRUE(theory().contains(QStringLiteral("'abc' is not a valid floating point value")))
        << theory().toStdString();

    // A term of 0 has no lattice; Black-Scholes is then the payoff, 0 at the money.
    form->Edit9->set_text(QStringLiteral("0.2"));
    form->Edit1->set_text(QStringLiteral("0"));
    form->repaint_now();
    EXPECT_TRUE(theory().contains(QStringLiteral("call = 0 with"))) << theory().toStdString();
    EXPECT_TRUE(theory().contains(QStringLiteral("no lattice"))) << theory().toStdString();
    // A negative term has no Black-Scholes value either.
    form->Edit1->set_text(QStringLiteral("-1"));
    form->repaint_now();
    EXPECT_TRUE(theory().contains(QStringLiteral("no value"))) << theory().toStdString();
    EXPECT_TRUE(recorded_errors().empty());
}

// American: the European Black-Scholes value beside the lattice's American value and the
// early-exercise premium, the American minus the European lattice value. The put at the
// defaults by hand: American 2.621124 (exercised at the down node), European 1.894237, premium
// 0.7268867; its hedge (0 - 7) / (113 - 93) = -0.35 against Black-Scholes N(d1) - 1 =
// -0.310309. A call without dividends is never exercised early: premium 0.
TEST_F(BinomialTheory, AmericanGivesTheEuropeanValueAndTheEarlyExercisePremium) {
    form->CheckBox3->set_checked(true);
    struct Case {
        int option;
        int display;
        std::vector<const char*> parts;
    };
    const Case cases[] = {
        {1,
         1,
         {"Black\u2013Scholes European put = 6.610522", "lattice American 2.621124",
          "early-exercise premium 0.7268867"}},
        {1,
         2,
         {"European put \u0394 = -0.310309", "lattice American \u0394 = -0.35",
          "early-exercise premium 0.7268867"}},
        {0,
         1,
         {"Black\u2013Scholes European call = 16.12678", "lattice American 11.4105",
          "early-exercise premium 0"}},
    };
    for (const Case& c : cases) {
        form->RadioGroup2->set_item_index(c.option);
        form->RadioGroup1->set_item_index(c.display);
        const QString text = theory();
        for (const char* part : c.parts)
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("difference"))) << text.toStdString();
    }
    // The call's premium is exactly 0: nothing follows the 0.
    EXPECT_TRUE(theory().endsWith(QStringLiteral("premium 0"))) << theory().toStdString();
    // Binaries are European only: the box is greyed and its tick no longer counts.
    form->RadioGroup2->set_item_index(2);
    EXPECT_FALSE(form->CheckBox3->isEnabled());
    EXPECT_FALSE(theory().contains(QStringLiteral("American"))) << theory().toStdString();
    form->RadioGroup2->set_item_index(1);
    EXPECT_TRUE(form->CheckBox3->isEnabled());
    form->CheckBox3->set_checked(false);
    EXPECT_FALSE(theory().contains(QStringLiteral("American"))) << theory().toStdString();
    EXPECT_TRUE(recorded_errors().empty());
}
