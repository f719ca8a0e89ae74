// The fixed tables at and beyond their limits: each limit is reported with its message, nothing
// is written beyond a table (the sanitizer build checks every access), and the window goes on.

#include "all_windows.h"

#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"
#include "models/brownian/ui/brownian_form.h"
#include "models/fdm/ui/fdm_form.h"
#include "models/heston/ui/heston_form.h"
#include "models/interest/model/rate_session.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "models/portfolio/ui/correlation_form.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "numeric/colour.h"
#include "platform/controls.h"
#include "shell/start_form.h"
#include "test_support.h"

#include <QCoreApplication>

#include <cmath>
#include <numeric>

namespace {

using LimitsUnderLoad = AllWindows;
using Errors = std::vector<std::string>;

constexpr int wide = 2400; // beyond the 2180 pixels at which time 10 passes column 2000

void widen(Form& form) {
    form.set_client_size(wide, form.client_height());
    QCoreApplication::processEvents();
}

// The number after "= " in a label such as "Mean P = 106.09000".
double value_of(const QString& caption) {
    return caption.section(QStringLiteral("= "), 1).toDouble();
}

TEST_F(LimitsUnderLoad, TwoThousandPathsOnAPlotWiderThanTheRows) {
    StartForm->Button1->press();
    TInterestRateForm& f = *InterestRateForm;
    widen(f);
    ASSERT_EQ(f.client_width(), wide);
    f.Button3->press(); // the price window takes the same width
    QCoreApplication::processEvents();
    EXPECT_EQ(PriceForm->outer_width(), f.outer_width());
    // Time 0 to 10 spans columns 200 to 2200 now; the rows end at column 2000.
    EXPECT_EQ(f.path_columns().first, f.integerx(0));
    EXPECT_EQ(f.path_columns().last, 2000);

    f.Edit4->setText("2000");
    f.Button2->press();
    EXPECT_EQ(recorded_errors(), Errors{});
    ASSERT_EQ(f.sim_count(), 2000);
    EXPECT_FALSE(f.Button2->isEnabled());
    f.Button1->press();
    EXPECT_EQ(recorded_errors(),
              Errors{"At most 2000 paths are stored; press Clear to start again"});
    EXPECT_EQ(f.sim_count(), 2000);

    // Every stored row is used to its last column, by the mean and by both repaints.
    clear_recorded_errors();
    f.Button4->press();
    f.repaint_now();
    PriceForm->repaint_now();
    EXPECT_EQ(recorded_errors(), Errors{});
    const double mean = value_of("= " + f.Label8->caption());
    // The rows end at column 2000, time 9 on this plot: the mean is that of a 9-year bond.
    // Vasicek dr = a (b - r) dt + sigma dW with a = 0.01, b = 0.02, sigma = 0.02, r0 = 0.02:
    //   B = (1 - e^(-9a)) / a = 8.60688, ln A = (b - sigma^2 / (2 a^2)) (B - 9)
    //   - sigma^2 B^2 / (4a) = 0.778375 - 0.740784, price = 100 A e^(-B r0) = 87.41.
    // The discount factor's sd is about 0.31 of it (sd of the integrated rate,
    // sigma sqrt(9^3 / 3)), so 2000 paths give a standard error near 0.6.
    EXPECT_NEAR(mean, 87.41, 3 * 0.6);

    // A freehand stroke across the right edge of the rows stores only columns 0..2000.
    f.RadioGroup1->click_item(3);
    f.SpeedButton1->set_down(true);
    const int y = f.integery(0.05);
    send_mouse_press(f, QPoint(1990, y));
    for (int x = 1995; x < wide; x += 5)
        send_mouse_move(f, QPoint(x, y), Qt::LeftButton);
    send_mouse_release(f, QPoint(wide - 1, y));
    EXPECT_NEAR(f.session.tendency()[2000], 0.05, 1e-3);
    EXPECT_EQ(f.session.tendency()[1989], 0.02);
    f.SpeedButton1->set_down(false);

    f.Button7->press();
    f.Edit4->setText("10");
    f.Button1->press();
    f.Button2->press();
    EXPECT_EQ(f.sim_count(), 11);
    EXPECT_EQ(recorded_errors(), Errors{});
}

TEST_F(LimitsUnderLoad, HundredAssetsAndOneMore) {
    StartForm->Button4->press();
    TMeanVarForm& f = *MeanVarForm;
    f.RadioGroup1->set_item_index(TMeanVarForm::EnterAsset);
    for (int k = 0; k < 100; ++k)
        send_mouse_press(f, QPoint(f.integerx(2 + (k % 10) * 4), f.integery(1 + (k / 10) * 1.5)));
    ASSERT_EQ(f.asset_count(), 100);
    EXPECT_EQ(recorded_errors(), Errors{});
    const double last_mean = f.session.assets().asset_mean[100];
    send_mouse_press(f, QPoint(f.integerx(30), f.integery(18)));
    EXPECT_EQ(recorded_errors(), Errors{"At most 100 assets"});
    EXPECT_EQ(f.asset_count(), 100);
    EXPECT_EQ(f.session.assets().asset_mean[100], last_mean);

    // Portfolios, the correlation table and the weights window over the full table.
    clear_recorded_errors();
    f.SpinEdit1->set_value(50);
    f.Button2->press();
    CorrelationForm->Edit1->setText("0.3");
    CorrelationForm->Button2->press();
    send_mouse_press(*CorrelationForm, QPoint(CorrelationForm->column_width * 60 + 1,
                                              CorrelationForm->TopPanel->height() +
                                                  CorrelationForm->row_height * 42 + 1));
    f.repaint_now();
    EXPECT_EQ(recorded_errors(), Errors{});
    EXPECT_EQ(CorrelationForm->column_count, 101);
    EXPECT_EQ(CorrelationForm->row_count, 103);

    // A user definition over 100 assets: 99 presses down the band area.
    TPieForm& pie = *PieForm;
    pie.SpinEdit1->set_value(20);
    pie.Button1->press();
    const int top = pie.TopPanel->height() + 20, bottom = pie.client_height() - 20;
    for (int i = 1; i <= 99; ++i) {
        ASSERT_FALSE(pie.Button1->isEnabled());
        send_mouse_press(pie, QPoint(200, top + (bottom - top) * i / 100));
    }
    EXPECT_TRUE(pie.Button1->isEnabled());
    const Tportfolio& p = *pie.session.shown();
    ASSERT_EQ(p.n_assets, 100);
    EXPECT_NEAR(std::accumulate(p.weights + 1, p.weights + 101, 0.0), 0.8, 1e-12);
    EXPECT_EQ(recorded_errors(), Errors{});
}

TEST_F(LimitsUnderLoad, SixtyThousandPortfoliosAndOneMore) {
    StartForm->Button4->press();
    TMeanVarForm& f = *MeanVarForm;
    f.RadioGroup1->set_item_index(TMeanVarForm::EnterAsset);
    for (auto [sd, mean] : {std::pair{15.0, 8.0}, {10.0, 5.0}, {25.0, 12.0}})
        send_mouse_press(f, QPoint(f.integerx(sd), f.integery(mean)));
    f.SpinEdit1->set_value(10000);
    for (int i = 0; i < 6; ++i)
        f.Button2->press();
    EXPECT_EQ(recorded_errors(), Errors{});
    ASSERT_EQ(f.portfolio_count(), 60000);

    const std::string full = "At most 60000 portfolios";
    f.Button1->press();
    f.Button2->press();
    const auto shown = PieForm->session.shown();
    PieForm->Button1->press();
    EXPECT_EQ(recorded_errors(), (Errors{full, full, full}));
    EXPECT_EQ(f.portfolio_count(), 60000);
    EXPECT_EQ(PieForm->session.shown(), shown);
    EXPECT_TRUE(PieForm->Button1->isEnabled());

    clear_recorded_errors();
    f.repaint_now();
    f.Timer1->tick();
    EXPECT_EQ(recorded_errors(), Errors{});
    f.Button3->press();
    f.Button1->press();
    EXPECT_EQ(f.portfolio_count(), 1);
    EXPECT_EQ(recorded_errors(), Errors{});
}

TEST_F(LimitsUnderLoad, LatticeOfOneHundredSteps) {
    StartForm->Button2->press();
    TBinomialForm& f = *BinomialForm;
    TDistributionForm& dist = *DistributionForm;
    f.RadioGroup2->click_item(0);
    f.RadioGroup1->click_item(0);
    f.SpinEdit1->set_value(100);
    EXPECT_EQ(recorded_errors(), Errors{});
    f.SpinEdit1->set_value(101); // the control keeps to its range
    EXPECT_EQ(f.SpinEdit1->value(), 100);
    // 101 terminal nodes, each table full. Under P (one half up) the mean is
    // S0 ((u + d) / 2)^100 = 100 * 1.03^100 = 1921.863; under Q it is S0 e^(rT) = 110.51709.
    double sum_p = 0, sum_q = 0;
    for (int j = 0; j <= 100; ++j) {
        sum_p += dist.session.terminal().p[j];
        sum_q += dist.session.terminal().q[j];
    }
    EXPECT_NEAR(sum_p, 1, 1e-12);
    EXPECT_NEAR(sum_q, 1, 1e-12);
    EXPECT_NEAR(dist.session.terminal().price[100], 100 * std::pow(0.93, 100), 1e-12);
    EXPECT_NEAR(value_of(dist.Label1->caption()), 1921.863, 0.01);
    EXPECT_NEAR(value_of(dist.Label2->caption()), 110.51709, 0.001);
    dist.Button1->press(); // "Fit axes to graph" over all 101 points
    EXPECT_EQ(recorded_errors(), Errors{});
    EXPECT_EQ(non_finite_texts(), Errors{});
}

TEST_F(LimitsUnderLoad, GridOfOneHundredStepsAndOneMore) {
    StartForm->Button3->press();
    TFDMform& f = *FDMform;
    const int box = rgb(255, 255, 0);
    // T / dt = 2.5 / 0.025 = 100 steps: the full grid of 101 x 201 values.
    f.Edit1->setText("2.5");
    f.repaint_now();
    EXPECT_EQ(recorded_errors(), Errors{});
    EXPECT_GT(count_pixels(f, box), 0);
    // 2.525 / 0.025 = 101 steps: refused before any node.
    f.Edit1->setText("2.525");
    f.repaint_now();
    EXPECT_EQ(recorded_errors(), Errors{"At most 100 time steps: T / dt gives 101"});
    EXPECT_EQ(count_pixels(f, box), 0);
    clear_recorded_errors();
    f.Edit1->setText("0.25");
    f.repaint_now();
    EXPECT_EQ(recorded_errors(), Errors{});
}

TEST_F(LimitsUnderLoad, HestonGridOfOneHundredAndOnePointsAndStepsPerRun) {
    StartForm->Button6->press();
    THestonForm& f = *HestonForm;
    f.nedit->setText("20");
    f.tauedit->setText("0.05"); // 18 steps per run keep the full axis quick
    // rho -0.5..0.5 by 0.01: trunc(100 + 0.01) = index 100, the last the tables hold.
    f.rhostepedit->setText("0.01");
    f.gammatoedit->setText("0");
    f.Button1->press();
    EXPECT_EQ(recorded_errors(), Errors{});
    EXPECT_EQ(f.rhotrack->max(), 100);
    ASSERT_NE(f.session.table(100, 0), nullptr);
    EXPECT_EQ(f.session.table(100, 0)->total, 20);

    // One point more on either axis, or one step more per run, is refused before anything
    // changes.
    const std::string points = "At most 101 grid points per axis";
    const std::string steps = "At most 10001 steps per run";
    struct Case {
        const char* rho_to;
        const char* gamma_to;
        const char* gamma_step;
        const char* tau;
        const char* h;
        std::string message;
    } const cases[] = {
        {"0.51", "0", "0.2", "0.05", "0.002740", points}, // (0.51 + 0.5) / 0.01 = 101
        {"0.5", "1.01", "0.01", "0.05", "0.002740", points},
        // h = 2^-12 and tau = 10002 h, both exact in binary: m = 10002.
        {"0.5", "0", "0.2", "2.44189453125", "0.000244140625", steps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        f.rhotoedit->setText(c.rho_to);
        f.gammatoedit->setText(c.gamma_to);
        f.gammastepedit->setText(c.gamma_step);
        f.tauedit->setText(c.tau);
        f.hedit->setText(c.h);
        clear_recorded_errors();
        f.Button1->press();
        EXPECT_EQ(recorded_errors(), Errors{c.message});
        EXPECT_EQ(f.rhotrack->max(), 100);
        EXPECT_EQ(f.session.table(100, 0)->total, 20);
        EXPECT_EQ(f.session.table(0, 1), nullptr);
    }

    // m = 10001 steps exactly (tau = 10001 h), on a single grid point.
    f.rhofromedit->setText("0");
    f.rhotoedit->setText("0");
    f.gammatoedit->setText("0");
    f.tauedit->setText("2.441650390625");
    clear_recorded_errors();
    f.Button1->press();
    EXPECT_EQ(recorded_errors(), Errors{});
    EXPECT_EQ(f.session.table(0, 0)->total, 20);
    EXPECT_EQ(non_finite_texts(), Errors{});
}

TEST_F(LimitsUnderLoad, PlotWindowsWiderThanTheirTables) {
    for (PushButton* b : {StartForm->Button1, StartForm->Button2, StartForm->Button3,
                          StartForm->Button4, StartForm->Button5, StartForm->Button6})
        b->press();
    InterestRateForm->Button3->press();
    InterestRateForm->Button1->press();
    HestonForm->nedit->setText("5");
    HestonForm->Button1->press();
    BinomialForm->SpinEdit1->set_value(100);
    for (TAbstractForm* form : std::initializer_list<TAbstractForm*>{
             InterestRateForm, PriceForm, BinomialForm, DistributionForm, FDMform, MeanVarForm,
             BrownianForm}) {
        SCOPED_TRACE(form->windowTitle().toStdString());
        clear_recorded_errors();
        widen(*form);
        form->repaint_now();
        const QPoint far_right(wide - 50, form->client_height() - 60);
        send_wheel(*form, far_right, 120);
        send_drag(*form, far_right, QPoint(wide - 400, form->client_height() - 100));
        send_wheel(*form, far_right, -120);
        EXPECT_EQ(form->canvas().width(), form->client_width());
        EXPECT_EQ(recorded_errors(), Errors{});
    }
    EXPECT_EQ(non_finite_texts(), Errors{});
}

} // namespace
