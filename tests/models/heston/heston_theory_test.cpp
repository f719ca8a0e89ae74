// The Heston window's theory line: the semi-analytic value at the selected grid point beside the
// Monte Carlo estimate of the same tables and its standard error.

#include "models/heston/heston_form.h"

#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/theory_line.h"
#include "test_support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct HestonTheory : ::testing::Test {
    void SetUp() override {
        reset_random_seed_for_tests(0);
        clear_recorded_errors();
        form = create_form<THestonForm>();
        HestonForm = form;
    }
    void TearDown() override {
        HestonForm = nullptr;
        delete form;
    }
    QString theory() { return form->theory_line().text(); }
    // The numbers of the line: Heston value, probability, Monte Carlo value and its standard
    // error, Monte Carlo probability and its standard error.
    std::vector<double> numbers() {
        const QRegularExpression pattern(
            QStringLiteral("= (\\S+), P\\(in the money\\) = (\\S+) at .* Monte Carlo (\\S+) "
                           "\u00b1 (\\S+), (\\S+) \u00b1 (\\S+) "));
        const auto match = pattern.match(theory());
        EXPECT_TRUE(match.hasMatch()) << theory().toStdString();
        std::vector<double> v;
        for (int i = 1; match.hasMatch() && i <= 6; ++i)
            v.push_back(str_to_float(match.captured(i)));
        return v;
    }
    THestonForm* form = nullptr;
};
} // namespace

// Two grid points, rho = -0.5 and 0.5 at gamma = 0.6, with 20000 runs each and tables wide
// enough to hold every terminal price: the Monte Carlo value and probability lie within four
// standard errors of the semi-analytic ones (the Euler bias of h = 0.00274 is far below one
// standard error), and the line follows the track bar.
TEST_F(HestonTheory, TheMonteCarloEstimateLiesWithinItsErrorOfTheSemiAnalyticValue) {
    form->rhofromedit->set_text(QStringLiteral("-0.5"));
    form->rhotoedit->set_text(QStringLiteral("0.5"));
    form->rhostepedit->set_text(QStringLiteral("1"));
    form->gammafromedit->set_text(QStringLiteral("0.6"));
    form->gammatoedit->set_text(QStringLiteral("0.6"));
    form->gammastepedit->set_text(QStringLiteral("1"));
    form->nedit->set_text(QStringLiteral("20000"));
    // The tables take their range from the view: 0..400 leaves no run outside.
    form->view_left = 0;
    form->view_right = 400;
    form->Button1->press();
    ASSERT_TRUE(recorded_errors().empty());
    EXPECT_EQ(form->freq_grid[1][0]->above, 0);

    for (int position : {0, 1}) {
        form->rhotrack->set_position(position);
        for (int option : {0, 1}) {
            form->RadioGroup1->set_item_index(option);
            const std::vector<double> n = numbers();
            ASSERT_EQ(n.size(), 6u);
            EXPECT_GT(n[3], 0);
            EXPECT_NEAR(n[2], n[0], 4 * n[3]) << theory().toStdString();
            EXPECT_NEAR(n[4], n[1], 4 * n[5]) << theory().toStdString();
            EXPECT_TRUE(theory().contains(position == 0 ? QStringLiteral("\u03c1 = -0.5")
                                                        : QStringLiteral("\u03c1 = 0.5")))
                << theory().toStdString();
            EXPECT_TRUE(theory().startsWith(option == 0 ? QStringLiteral("Heston call")
                                                        : QStringLiteral("Heston put")));
            // The Monte Carlo value is the one the result label shows.
            EXPECT_NEAR(n[2], form->Label20->caption().section(QStringLiteral(" = "), 1).toDouble(),
                        1e-4);
        }
    }
    EXPECT_EQ(form->client()->accessibleDescription(), theory());
    EXPECT_FALSE(theory().contains(QStringLiteral("outside")));
    EXPECT_TRUE(recorded_errors().empty());
}

// With the tables of the starting view (prices 40 to 140), rho = 0.5 and gamma = 0.6 send 240 of
// 20000 runs above 140: the estimate leaves them out, and the line says how many.
TEST_F(HestonTheory, RunsOutsideTheTableAreCounted) {
    form->rhofromedit->set_text(QStringLiteral("0.5"));
    form->rhotoedit->set_text(QStringLiteral("0.5"));
    form->gammafromedit->set_text(QStringLiteral("0.6"));
    form->gammatoedit->set_text(QStringLiteral("0.6"));
    form->nedit->set_text(QStringLiteral("20000"));
    form->Button1->press();
    const int outside = form->freq_grid[0][0]->above + form->freq_grid[0][0]->below;
    ASSERT_GT(outside, 0);
    EXPECT_TRUE(theory().contains(QString::number(outside) +
                                  QStringLiteral(" of 20000 runs fell outside the table")))
        << theory().toStdString();
}

// Before any run there is no table and so no line; a strike the formula refuses is said in the
// line while the table's own read-out goes on.
TEST_F(HestonTheory, NoTableNoLineAndARefusedStrike) {
    form->repaint_now();
    EXPECT_TRUE(theory().isEmpty());
    form->nedit->set_text(QStringLiteral("200"));
    form->gammatoedit->set_text(QStringLiteral("0.2"));
    form->rhotoedit->set_text(QStringLiteral("-0.45"));
    form->Button1->press();
    form->Kedit->set_text(QStringLiteral("-5"));
    form->Button3->press();
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_TRUE(theory().contains(QStringLiteral("no value"))) << theory().toStdString();
    EXPECT_TRUE(theory().contains(QStringLiteral("Monte Carlo"))) << theory().toStdString();
}
