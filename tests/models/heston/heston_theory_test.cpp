// The Heston window's theory line: the semi-analytic value at the selected grid point beside the
// Monte Carlo estimate of the same tables and its standard error.

#include "heston_windows.h"
#include "models/heston/model/heston_session.h"
#include "models/heston/ui/heston_form.h"

#include "models/heston/model/freq_table.h"
#include "models/heston/model/heston_analytic.h"
#include "models/heston/model/heston_defaults.h"
#include "models/heston/model/mc_standard_error.h"
#include "models/heston/ui/heston_theory_ui.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/theory_line.h"
#include "test_support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
struct HestonTheory : ::testing::Test {
    void SetUp() override {
        reset_random_seed_for_tests(0);
        clear_recorded_errors();
        windows = std::make_unique<HestonWindows<>>();
        form = windows->form.get();
    }
    void TearDown() override { windows.reset(); }
    QString theory() { return form->theory_line().text(); }
    // The numbers of the line: Heston value, probability, Monte Carlo value over all runs and its
    // standard error, Monte Carlo probability and its standard error.
    std::vector<double> numbers() {
        const QRegularExpression pattern(QStringLiteral(
            "= (\\S+), P\\(in the money\\) = (\\S+) at .* Monte Carlo \\(all runs\\) "
            "(\\S+) \u00b1 (\\S+), (\\S+) \u00b1 (\\S+) "));
        const auto match = pattern.match(theory());
        EXPECT_TRUE(match.hasMatch()) << theory().toStdString();
        std::vector<double> v;
        for (int i = 1; match.hasMatch() && i <= 6; ++i)
            v.push_back(str_to_float(match.captured(i)));
        return v;
    }
    std::unique_ptr<HestonWindows<>> windows;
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
    EXPECT_EQ(form->session.table(1, 0)->above, 0);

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
    const int outside = form->session.table(0, 0)->above + form->session.table(0, 0)->below;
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

// The window's defaults with 20000 runs (a fifth of the default, to keep the test quick under
// the sanitizers) on the points with gamma <= 0.6 (0, 0.2, 0.4, 0.6 with every rho of
// -0.5..0.5): at strikes 100, 106 and 120 the Monte Carlo value and probability over all runs
// lie within three standard errors of the semi-analytic ones. The probability also carries the
// table's binning: a bin counts as in the money by its centre, so the values of the bin that
// holds K may all be counted on the wrong side. The table's own call values, which leave out
// the runs above 140, fall short by more than three standard errors; the line gives both.
// Beyond gamma = 0.6 (2 kappa* theta* = 0.12 < gamma^2) the sweep's Euler step, whose variance
// is cut at 0, is itself biased by more than the standard error at this h: at gamma = 1 the
// all-run call at K = 106 lies up to 6 standard errors above the formula here, a gap that
// shrinks only slowly as h does.
TEST_F(HestonTheory, EstimatesOverAllRunsAgreeWithTheSemiAnalyticValues) {
    form->gammatoedit->set_text(QStringLiteral("0.6"));
    form->nedit->set_text(QStringLiteral("20000"));
    form->Button1->press();
    ASSERT_TRUE(recorded_errors().empty());
    const HestonModel model = default_model();
    HestonGrid grid = default_grid();
    grid.last_gamma = 3; // gamma 0 .. 0.6, as swept above
    double worst = 0;    // the largest gap, in standard errors
    int table_short = 0;
    for (int j = 0; j <= grid.last_gamma; ++j)
        for (int i = 0; i <= grid.last_rho; ++i) {
            const Tfreq& t = *form->session.table(i, j);
            ASSERT_EQ(t.total, 20000);
            for (double K : {100.0, 106.0, 120.0})
                for (HestonOption type : {HestonOption::call, HestonOption::put}) {
                    const HestonValue exact = heston_value_at(model, grid, i, j, K, type);
                    ASSERT_TRUE(exact.converged);
                    McEstimate mc;
                    ASSERT_TRUE(mc_all_runs_estimate(t, K, 0.05, 0.25, type, mc));
                    const double value_gap = std::abs(mc.value - exact.value) / mc.errors.value;
                    const int strike_bin = t.slot(K);
                    const double binning = strike_bin >= 0 ? t.counts[strike_bin] / 20000.0 : 0;
                    const double prob_gap =
                        (std::abs(mc.prob_itm - exact.prob_itm) - binning) / mc.errors.prob_itm;
                    EXPECT_LT(value_gap, 3)
                        << "rho " << grid.rho(i) << ", gamma " << grid.gamma(j) << ", K " << K;
                    EXPECT_LT(prob_gap, 3)
                        << "rho " << grid.rho(i) << ", gamma " << grid.gamma(j) << ", K " << K;
                    worst = std::max({worst, value_gap, prob_gap});
                    if (type == HestonOption::call &&
                        exact.value - t.call_value(K, 0.05, 0.25) > 3 * mc.errors.value)
                        ++table_short;
                }
        }
    EXPECT_GT(table_short, 0);
    RecordProperty("largest_gap_in_standard_errors", std::to_string(worst));

    // The line at rho = 0.5, gamma = 0.6 names both.
    form->rhotrack->setValue(20);
    form->gammatrack->setValue(3);
    const Tfreq& shown = *form->session.table(20, 3);
    ASSERT_GT(shown.above, 0);
    McEstimate mc;
    ASSERT_TRUE(mc_all_runs_estimate(shown, 106, 0.05, 0.25, HestonOption::call, mc));
    EXPECT_TRUE(theory().contains(QStringLiteral("Monte Carlo (all runs) ") +
                                  theory_number(mc.value) + QStringLiteral(" \u00b1 ")))
        << theory().toStdString();
    EXPECT_TRUE(theory().contains(QStringLiteral(" \u00b7 table ") +
                                  theory_number(shown.call_value(106, 0.05, 0.25)) +
                                  QStringLiteral(", ")))
        << theory().toStdString();
}

// A semi-analytic value whose integral has not settled is not shown as exact: the line says so
// with the error estimate. A short term from V0 = 0 far out of the money, which the real line
// alone leaves unsettled, settles on the shifted contour and is shown.
TEST_F(HestonTheory, AnUnsettledIntegralIsSaidNotShown) {
    auto table = std::make_unique<Tfreq>(40, 140, 0.1);
    for (int k = 0; k < 100; ++k)
        table->add(90 + 0.3 * k);
    HestonTheoryInputs in;
    in.model.initial_variance = 0.04;
    in.model.initial_price = 104;
    in.model.rate = 0.05;
    in.model.lambda = 0.01;
    in.model.kappa = 1.5;
    in.model.theta = 0.04;
    in.model.h_step = 0.00274;
    in.model.tau = 0.25;
    in.grid.rho_from = 0;
    in.grid.gamma_from = 1;
    in.strike = 106;
    in.quadrature.max_pieces = 4;
    const HestonValue forced =
        heston_value_at(in.model, in.grid, 0, 0, 106, HestonOption::call, in.quadrature);
    ASSERT_FALSE(forced.converged);
    const QString text = heston_theory_text(in, *table);
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("Heston call, semi-analytic: did not converge (error estimate ")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Heston call =")));
    EXPECT_FALSE(text.contains(QStringLiteral("P(in the money)")));
    EXPECT_TRUE(text.contains(QStringLiteral("Monte Carlo (all runs) "))) << text.toStdString();

    // The window: V0 = 0, tau = 0.016 (8 steps of 0.002), the put at K = 40.83.
    form->V0edit->set_text(QStringLiteral("0"));
    form->tauedit->set_text(QStringLiteral("0.016"));
    form->hedit->set_text(QStringLiteral("0.002"));
    form->nedit->set_text(QStringLiteral("200"));
    form->gammafromedit->set_text(QStringLiteral("1"));
    form->gammatoedit->set_text(QStringLiteral("1"));
    form->Button1->press();
    form->Kedit->set_text(QStringLiteral("40.83"));
    form->RadioGroup1->set_item_index(1);
    ASSERT_TRUE(recorded_errors().empty());
    // A put that far out of the money over so short a term is worth next to nothing (see
    // ShortTermFromZeroVarianceSettlesFarOutOfTheMoney for a bound without the formula).
    EXPECT_TRUE(theory().startsWith(QStringLiteral("Heston put = "))) << theory().toStdString();
    EXPECT_TRUE(theory().contains(QStringLiteral(" at \u03c1 = 0, \u03b3 = 1 ")))
        << theory().toStdString();
    EXPECT_LT(str_to_float(theory().section(QStringLiteral(" = "), 1, 1).section(',', 0, 0)), 1e-6)
        << theory().toStdString();
}

// The line is worked out at every paint: a new strike (with "Refresh") and a track bar move
// show at once, and the grid coordinates it and the track bars' hints name are start + index x
// step written without the noise of the last bits (19 x 0.05 - 0.5 = 0.45000000000000007).
TEST_F(HestonTheory, TheLineFollowsTheStrikeAndTheTrackBars) {
    form->nedit->set_text(QStringLiteral("300"));
    form->gammatoedit->set_text(QStringLiteral("0.4"));
    form->Button1->press();
    ASSERT_TRUE(recorded_errors().empty());
    const auto value_shown = [this] {
        return str_to_float(theory().section(QStringLiteral(" = "), 1, 1).section(',', 0, 0));
    };
    const HestonModel model = default_model();
    const HestonGrid grid = default_grid();
    const auto exact = [&](int i, int j, double K) {
        return heston_value_at(model, grid, i, j, K, HestonOption::call).value;
    };
    // rho index 10 (rho = 0), gamma index 1 (0.2), K = 106.
    EXPECT_NEAR(value_shown(), exact(10, 1, 106), 1e-6) << theory().toStdString();
    form->Kedit->set_text(QStringLiteral("100"));
    form->Button3->press();
    EXPECT_NEAR(value_shown(), exact(10, 1, 100), 1e-6) << theory().toStdString();
    form->rhotrack->setValue(19); // as the user moves it
    EXPECT_NEAR(value_shown(), exact(19, 1, 100), 1e-6) << theory().toStdString();
    EXPECT_TRUE(theory().contains(QStringLiteral("at \u03c1 = 0.45, \u03b3 = 0.2 ")))
        << theory().toStdString();
    // The hint leads with the grid point, then says what the bar is.
    EXPECT_TRUE(form->rhotrack->toolTip().startsWith(QStringLiteral("\u03c1 = 0.45 \u00b7 ")))
        << form->rhotrack->toolTip().toStdString();
    form->gammatrack->setValue(2);
    EXPECT_NEAR(value_shown(), exact(19, 2, 100), 1e-6) << theory().toStdString();
    EXPECT_TRUE(form->gammatrack->toolTip().startsWith(QStringLiteral("\u03b3 = 0.4 \u00b7 ")))
        << form->gammatrack->toolTip().toStdString();
    // 2 kappa theta = 2 x 1.5 x 0.04 = 0.12: above gamma^2 = 0.04 at gamma = 0.2, below 0.16 at
    // gamma = 0.4, where the line warns of the Euler step's bias.
    EXPECT_TRUE(theory().contains(QStringLiteral("2\u03ba\u03b8 = 0.12 < \u03b3\u00b2 = 0.16")))
        << theory().toStdString();
    form->gammatrack->setValue(1);
    EXPECT_FALSE(theory().contains(QStringLiteral("2\u03ba\u03b8"))) << theory().toStdString();
}
