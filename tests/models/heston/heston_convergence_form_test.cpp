#include "heston_windows.h"
#include "models/heston/model/heston_session.h"
#include "models/heston/ui/heston_convergence_form.h"
#include "models/heston/ui/heston_convergence_ui.h"

#include "models/heston/model/freq_table.h"
#include "models/heston/model/heston_analytic.h"
#include "models/heston/model/mc_standard_error.h"
#include "models/heston/ui/heston_form.h"
#include "numeric/random.h"
#include "platform/control_help.h"
#include "platform/controls.h"
#include "test_support.h"

#include <QApplication>
#include <QKeySequence>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct HestonConvergenceWindow : ::testing::Test {
    void SetUp() override {
        reset_random_seed_for_tests(0);
        clear_recorded_errors();
        windows = std::make_unique<HestonWindows<>>();
        form = windows->form.get();
        // A 3 x 3 grid, rho -0.5, 0, 0.5 and gamma 0, 0.5, 1, with 16 steps a run.
        form->rhostepedit->setText(QStringLiteral("0.5"));
        form->gammatoedit->setText(QStringLiteral("1"));
        form->gammastepedit->setText(QStringLiteral("0.5"));
        form->hedit->setText(QStringLiteral("0.015625"));
    }
    void TearDown() override { windows.reset(); }

    void monte_carlo(int runs) {
        form->nedit->setText(QString::number(runs));
        form->Button1->press();
    }

    // Ctrl+K as a user presses it in the Heston window.
    void open_convergence() {
        form->show_form();
        QApplication::processEvents();
        QTest::keySequence(form, QKeySequence(QStringLiteral("Ctrl+K")));
    }

    const ConvergenceSeries& series() const { return form->convergence->chart().series.at(0); }

    std::unique_ptr<HestonWindows<>> windows;
    THestonForm* form = nullptr;
};
} // namespace

// After a run, Ctrl+K charts the track bars' point (rho = 0, gamma = 0.5, the middle of the
// grid) from the same random numbers: at n runs the value and its standard error are the
// sweep's all-run estimate from the point's table, to the last bit; the limit line is the
// semi-analytic value there.
TEST_F(HestonConvergenceWindow, CtrlKChartsTheTrackBarsPointWithTheSweepsEstimate) {
    monte_carlo(4000);
    open_convergence();
    ASSERT_TRUE(form->convergence->isVisible());
    const ConvergenceChart& chart = form->convergence->chart();
    ASSERT_EQ(chart.series.size(), 1u);
    // From n / 10 below 10000 runs.
    EXPECT_EQ(series().x.front(), 400);
    ASSERT_EQ(series().x.back(), 4000);

    McEstimate sweep;
    ASSERT_TRUE(mc_all_runs_estimate(*form->session.table(1, 1), 106, 0.05, 0.25,
                                     HestonOption::call, sweep));
    EXPECT_EQ(series().value.back(), sweep.value);
    EXPECT_EQ(series().error.back(), sweep.errors.value);

    HestonModel model;
    model.initial_variance = 0.04;
    model.initial_price = 104;
    model.rate = 0.05;
    model.lambda = 0.01;
    model.kappa = 1.5;
    model.theta = 0.04;
    model.h_step = 0.015625;
    model.tau = 0.25;
    const HestonValue exact = heston_value(heston_params(model, 0, 0.5), 106, HestonOption::call);
    ASSERT_TRUE(chart.reference.has_value());
    EXPECT_EQ(*chart.reference, exact.value);
    EXPECT_TRUE(chart.theory.contains(QStringLiteral("\u03c1 = 0, \u03b3 = 0.5")))
        << chart.theory.toStdString();
}

// The chart follows the Heston window's paints, but simulates only when its paths change: not
// for a repaint or a resize, nor for a new strike or option type; once for a moved track bar.
// The step
// chart is the value at h .. h/8; at h it is the runs chart's value at n (all 2000 runs).
TEST_F(HestonConvergenceWindow, SimulatesOnlyWhenThePointChanges) {
    monte_carlo(2000);
    open_convergence();
    const int after_open = form->convergence->simulations();
    const double at_n = series().value.back();
    form->repaint_now();
    form->set_client_size(form->client_width() - 100, form->client_height() - 50);
    form->repaint_now();
    EXPECT_EQ(form->convergence->simulations(), after_open);

    form->rhotrack->set_position(2);
    form->rhotrackChange();
    EXPECT_EQ(form->convergence->simulations(), after_open + 1);
    EXPECT_TRUE(form->convergence->chart().theory.contains(QStringLiteral("\u03c1 = 0.5")));
    // A new strike or option type values the same paths again: no simulation.
    const double at_106 = series().value.back();
    form->Kedit->setText(QStringLiteral("104"));
    form->Button3->press();
    form->RadioGroup1->click_item(1);
    EXPECT_EQ(form->convergence->simulations(), after_open + 1);
    EXPECT_NE(series().value.back(), at_106);
    EXPECT_TRUE(form->convergence->chart().theory.startsWith(QStringLiteral("Put at")));
    form->RadioGroup1->click_item(0);

    form->rhotrack->set_position(1);
    form->Kedit->setText(QStringLiteral("106"));
    form->Button3->press();
    // The radio group sits on the chart window's panel.
    EXPECT_EQ(form->convergence->RadioGroup1->window(), form->convergence.get());
    form->convergence->RadioGroup1->click_item(1);
    const ConvergenceChart& steps = form->convergence->chart();
    EXPECT_EQ(steps.x_name, QStringLiteral("h"));
    ASSERT_EQ(series().x.size(), 4u);
    EXPECT_EQ(series().x.front(), 0.015625 / 8);
    EXPECT_EQ(series().x.back(), 0.015625);
    EXPECT_EQ(series().value.back(), at_n);
    // Back to the runs chart of the same point: kept, not simulated again.
    const int simulated = form->convergence->simulations();
    form->convergence->RadioGroup1->click_item(0);
    EXPECT_EQ(form->convergence->simulations(), simulated);
    EXPECT_EQ(series().value.back(), at_n);
    EXPECT_TRUE(recorded_errors().empty());
}

// Before the first run the chart reads the boxes and the seed the run will start from: the
// run gives the same prices, which its table then bins, so each payoff moves by at most half a
// bin width (discounted), and so does their mean.
TEST_F(HestonConvergenceWindow, BeforeTheFirstRunItShowsWhatTheRunWillGive) {
    form->nedit->setText(QStringLiteral("3000"));
    form->gammatrack->set_position(2);
    open_convergence();
    // Positions 2 and 2 of the typed grid: rho 0.5, gamma 1.
    EXPECT_TRUE(
        form->convergence->chart().theory.contains(QStringLiteral("\u03c1 = 0.5, \u03b3 = 1:")))
        << form->convergence->chart().theory.toStdString();
    const double before = series().value.back();
    form->Button1->press();
    form->rhotrack->set_position(2);
    form->gammatrack->set_position(2);
    form->rhotrackChange();
    ASSERT_EQ(series().x.back(), 3000);
    const double half_bin = form->session.table(2, 2)->bin_width / 2;
    EXPECT_NEAR(series().value.back(), before, std::exp(-0.05 * 0.25) * half_bin);
    EXPECT_NE(series().value.back(), before); // binned now
}

// A track bar's caption value is the grid coordinate it stands for.
TEST_F(HestonConvergenceWindow, TrackBarCaptionsAreTheirGridValues) {
    monte_carlo(100);
    form->rhotrack->set_position(2);
    const QStringList values = parameter_values(*form);
    EXPECT_TRUE(values.contains(QStringLiteral("\u03c1 = 0.5"))) << values.join('|').toStdString();
    EXPECT_TRUE(values.contains(QStringLiteral("\u03b3 = 0.5"))) << values.join('|').toStdString();
    EXPECT_TRUE(values.contains(QStringLiteral("K = 106")));
}

// The theory lines read the order off the points: standard errors s / sqrt(k) give -0.50; step
// differences that halve with the step give 1.00 (log2 of the ratio 2), and differences within
// their noise, or of mixed signs, give no order but the differences themselves.
TEST(HestonConvergenceCharts, TheoryLinesGiveTheObservedOrder) {
    HestonPoint p;
    p.model.initial_variance = 0.04;
    p.model.initial_price = 104;
    p.model.rate = 0.05;
    p.model.kappa = 1.5;
    p.model.theta = 0.04;
    p.model.h_step = 0.004;
    p.model.tau = 0.25;
    p.gamma = 0.5;
    p.strike = 106;
    p.runs = 100000;

    RunsConvergence r;
    for (int k : {1000, 10000, 100000}) {
        r.runs.push_back(k);
        McEstimate e;
        e.value = 3;
        e.errors.value = 5 / std::sqrt(static_cast<double>(k));
        r.estimates.push_back(e);
    }
    EXPECT_TRUE(heston_runs_chart(p, r).theory.contains(QStringLiteral("runs^-0.50")));

    struct Case {
        std::vector<double> difference, error;
        QString says;
    };
    for (const Case& c :
         {Case{{0.04, 0.02, 0.01}, {0.002, 0.002, 0.002}, "h^1.00"},
          Case{{0.04, 0.02, 0.01}, {0.002, 0.002, 0.008}, "no clear Euler bias"},
          Case{{0.04, -0.02, 0.01}, {0.002, 0.002, 0.002}, "no clear Euler bias"}}) {
        StepConvergence s;
        s.runs = 20000;
        s.h = {0.004, 0.002, 0.001, 0.0005};
        s.estimates.resize(4);
        s.difference = c.difference;
        s.difference_error = c.error;
        const ConvergenceChart chart = heston_step_chart(p, s);
        EXPECT_TRUE(chart.theory.contains(c.says)) << chart.theory.toStdString();
        // The finest step first, so that x grows along the series.
        EXPECT_EQ(chart.series.at(0).x.front(), 0.0005);
    }
}
