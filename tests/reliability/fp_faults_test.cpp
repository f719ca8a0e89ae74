// Floating-point faults: each stops its handler with the platform's message, and no NaN or
// infinity reaches a label, an edit box or the picture.

#include "all_windows.h"

#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"
#include "models/brownian/ui/brownian_form.h"
#include "models/fdm/ui/fdm_form.h"
#include "models/heston/ui/heston_form.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "models/portfolio/ui/correlation_form.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "numeric/colour.h"
#include "platform/controls.h"
#include "shell/start_form.h"
#include "test_support.h"

#include <cmath>

namespace {

using FloatingPointFaults = AllWindows;
using Errors = std::vector<std::string>;

const std::string zero_divide = "Floating point division by zero";
const std::string invalid_op = "Invalid floating point operation";

// The smallest rectangle holding every pixel of a colour; empty (right < left) without any.
QRect ink_bounds(Form& form, int colour) {
    const Canvas& c = form.canvas();
    int left = c.width(), right = -1, top = c.height(), bottom = -1;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y) == colour) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

TEST_F(FloatingPointFaults, BinomialUpEqualToDownDrawsNothingOfTheLattice) {
    StartForm->Button2->press();
    TBinomialForm& f = *BinomialForm;
    TDistributionForm& dist = *DistributionForm;
    const int growth = rgb(150, 0, 0), strike = rgb(100, 100, 255), node = rgb(120, 120, 120);
    ASSERT_GT(count_pixels(f, node), 0);
    const double terminal = dist.session.terminal().price[0];
    // q = (e^(r dt) - d) / (u - d): a non-zero numerator over 0, or 0 / 0 when r = 0 and d = 1.
    struct Case {
        const char* r;
        std::string message;
    } const cases[] = {{"0.05", zero_divide}, {"0", invalid_op}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        f.Edit2->setText("1");
        f.Edit3->setText("1");
        f.Edit6->setText(c.r);
        clear_recorded_errors();
        f.Button1->press();
        EXPECT_EQ(recorded_errors(), Errors{c.message});
        EXPECT_EQ(count_pixels(f, growth), 0);
        EXPECT_EQ(count_pixels(f, strike), 0);
        EXPECT_EQ(count_pixels(f, node), 0);
        EXPECT_EQ(dist.session.terminal().price[0], terminal); // nothing handed over
        EXPECT_EQ(non_finite_texts(), Errors{});
    }
}

TEST_F(FloatingPointFaults, LogarithmicDistributionOfANonPositivePrice) {
    StartForm->Button2->press();
    TBinomialForm& f = *BinomialForm;
    TDistributionForm& dist = *DistributionForm;
    ASSERT_EQ(dist.Label1->caption(), "Mean P = 106.09000");
    // ln 0 divides by zero; the logarithm of a negative price is invalid.
    struct Case {
        const char* S0;
        std::string message;
    } const cases[] = {{"0", zero_divide}, {"-100", invalid_op}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.S0);
        dist.CheckBox1->set_checked(false);
        f.Edit4->setText("100");
        f.Button1->press();
        f.Edit4->setText(c.S0);
        f.Button1->press(); // the prices are written; their linear distribution is drawn
        dist.CheckBox1->set_checked(true);
        clear_recorded_errors();
        dist.repaint_now();
        EXPECT_EQ(recorded_errors(), Errors{c.message});
        EXPECT_EQ(count_pixels(dist, rgb(180, 180, 180)), 0); // no P cross
        EXPECT_EQ(count_pixels(dist, rgb(255, 60, 60)), 0);   // no Q cross
        EXPECT_EQ(non_finite_texts(), Errors{});
    }
}

TEST_F(FloatingPointFaults, FittingTheDistributionToASinglePrice) {
    StartForm->Button2->press();
    TBinomialForm& f = *BinomialForm;
    TDistributionForm& dist = *DistributionForm;
    // With S0 = 0 every terminal price is 0: the fitted price range would have no width, and
    // every later mapping of a price to a column would divide 0 by 0.
    f.Edit4->setText("0");
    f.Button1->press();
    const double left = dist.view_left, right = dist.view_right, top = dist.view_top;
    clear_recorded_errors();
    dist.Button1->press();
    EXPECT_EQ(recorded_errors(), Errors{invalid_op});
    EXPECT_EQ(dist.view_left, left);
    EXPECT_EQ(dist.view_right, right);
    EXPECT_EQ(dist.view_top, top);
    // The window goes on: the default lattice's extent 86.49 .. 127.69, widened by a tenth of
    // its width (4.12) on either side, gives 82.37 .. 131.81.
    f.Edit4->setText("100");
    f.Button1->press();
    clear_recorded_errors();
    dist.Button1->press();
    EXPECT_EQ(recorded_errors(), Errors{});
    EXPECT_NEAR(dist.view_left, 82.37, 1e-9);
    EXPECT_NEAR(dist.view_right, 131.81, 1e-9);
}

TEST_F(FloatingPointFaults, FiniteDifferenceZeroSteps) {
    StartForm->Button3->press();
    TFDMform& f = *FDMform;
    const int box = rgb(255, 255, 0);
    // dt = 0: T / dt divides by zero (0 / 0 with T = 0) before any node.
    struct Case {
        const char* T;
        std::string message;
    } const cases[] = {{"0.25", zero_divide}, {"0", invalid_op}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.T);
        f.Edit1->setText(c.T);
        f.Edit8->setText("0");
        clear_recorded_errors();
        f.Button1->press();
        EXPECT_EQ(recorded_errors(), Errors{c.message});
        EXPECT_EQ(count_pixels(f, box), 0);
        EXPECT_EQ(non_finite_texts(), Errors{});
    }

    // dS = 0: the expiry column is drawn, all its nodes at S0; the first delta is 0 / 0.
    f.Edit1->setText("0.25");
    f.Edit8->setText("0.025");
    f.Edit2->setText("0");
    clear_recorded_errors();
    f.repaint_now();
    EXPECT_EQ(recorded_errors(), Errors{invalid_op});
    const QRect boxes = ink_bounds(f, box);
    ASSERT_FALSE(boxes.isEmpty());
    // Every yellow pixel belongs to the one box about (0.25, S0); the labels cover part of it.
    const QPoint expiry(f.integerx(0.25), f.integery(100));
    EXPECT_TRUE(QRect(expiry - QPoint(2, 2), expiry + QPoint(2, 2)).contains(boxes))
        << boxes.left() << ".." << boxes.right() << " x " << boxes.top() << ".." << boxes.bottom();
    EXPECT_EQ(non_finite_texts(), Errors{});
}

TEST_F(FloatingPointFaults, ShortRateZeroVolatilityWithAShift) {
    StartForm->Button1->press();
    TInterestRateForm& f = *InterestRateForm;
    f.Edit4->setText("3");
    f.Button2->press();
    ASSERT_EQ(f.sim_count(), 3);
    const double price = f.store().prices(3)[f.path_columns().first];
    // s = sqrt(dt) lambda / sigma: a shift over no volatility divides by zero.
    f.Edit8->setText("0.1");
    f.Edit3->setText("0");
    for (PushButton* b : {f.Button1, f.Button5, f.Button6}) {
        SCOPED_TRACE(b->caption().toStdString());
        clear_recorded_errors();
        b->press();
        EXPECT_EQ(recorded_errors(), Errors{zero_divide});
        EXPECT_EQ(f.sim_count(), 3);
        EXPECT_EQ(f.store().prices(3)[f.path_columns().first], price);
        EXPECT_EQ(non_finite_texts(), Errors{});
    }
}

TEST_F(FloatingPointFaults, MeanPriceOfNoStoredPath) {
    StartForm->Button1->press();
    TInterestRateForm& f = *InterestRateForm;
    f.Button3->press();
    const int marker = rgb(120, 120, 255);
    // The mean of no price is 0 / 0, for "calc mean" and for the tools that end with it.
    for (PushButton* b : {f.Button4, f.Button5, f.Button6}) {
        SCOPED_TRACE(b->caption().toStdString());
        clear_recorded_errors();
        b->press();
        EXPECT_EQ(recorded_errors(), Errors{invalid_op});
        EXPECT_EQ(f.Label8->caption(), "Mean");
        EXPECT_EQ(count_pixels(*PriceForm, marker), 0);
        EXPECT_EQ(non_finite_texts(), Errors{});
    }
    EXPECT_EQ(f.Edit8->text(), "0"); // what "Fit to price" wrote last
    // The store is usable at once.
    clear_recorded_errors();
    f.Button1->press();
    f.Button4->press();
    EXPECT_EQ(recorded_errors(), Errors{});
    EXPECT_NE(f.Label8->caption(), "Mean");
}

TEST_F(FloatingPointFaults, GeometricBrownianPathFromZero) {
    StartForm->Button5->press();
    TBrownianForm& f = *BrownianForm;
    const int path = rgb(255, 255, 150);
    ASSERT_GT(count_pixels(f, path), 0);
    f.CheckBox1->set_checked(true);
    f.Edit4->setText("0");
    // Each step multiplies by 1 + m / So, with m = +-dx + drift never 0.
    for (PushButton* b : {f.Button1, f.Button2, f.Button3}) {
        SCOPED_TRACE(b->caption().toStdString());
        clear_recorded_errors();
        b->press();
        EXPECT_EQ(recorded_errors(), Errors{zero_divide});
        EXPECT_EQ(count_pixels(f, path), 0);
        EXPECT_EQ(non_finite_texts(), Errors{});
    }
}

TEST_F(FloatingPointFaults, PortfolioCorrelationsOutsideTheUnitRange) {
    StartForm->Button4->press();
    TMeanVarForm& f = *MeanVarForm;
    TCorrelationForm& corr = *CorrelationForm;
    f.RadioGroup1->set_item_index(TMeanVarForm::EnterAsset);
    for (double sd : {10.0, 12.0, 14.0})
        send_mouse_press(f, QPoint(f.integerx(sd), f.integery(8)));
    // An asset without risk (no pixel lies at sd 0 exactly): its correlations are 0 / 0.
    f.session.assets().add_asset(0, 4);
    ASSERT_EQ(f.asset_count(), 4);
    ASSERT_EQ(f.session.assets().asset_cov[4][4], 0);
    f.SpinEdit1->set_value(200);
    f.Button2->press();
    // Every correlation -2: the covariance matrix is not positive semi-definite, so some
    // portfolios have a negative variance, which is shown as a standard deviation of 0.
    corr.Edit1->setText("-2");
    clear_recorded_errors();
    corr.Button2->press();
    f.repaint_now();
    EXPECT_EQ(recorded_errors(), Errors{});
    int riskless = 0;
    for (int i = 1; i <= f.portfolio_count(); ++i) {
        ASSERT_TRUE(std::isfinite(f.session.portfolios()[i].mean));
        ASSERT_TRUE(std::isfinite(f.session.portfolios()[i].sd));
        ASSERT_GE(f.session.portfolios()[i].sd, 0);
        riskless += f.session.portfolios()[i].sd == 0;
    }
    EXPECT_GT(riskless, 0);

    // A portfolio wholly in the risk-free asset leaves no room for the bands.
    PieForm->SpinEdit1->set_value(100);
    PieForm->Button1->press();
    for (int y : {150, 250, 350})
        send_mouse_press(*PieForm, QPoint(200, y));
    EXPECT_TRUE(PieForm->Button1->isEnabled());
    const Tportfolio& p = f.session.portfolios()[f.portfolio_count()];
    EXPECT_EQ(p.mean, 5); // the rate alone
    EXPECT_EQ(p.sd, 0);
    EXPECT_EQ(recorded_errors(), Errors{});
    EXPECT_EQ(non_finite_texts(), Errors{});
}

// A Heston window with a small sweep done: 21 x 11 points of 91 steps, 20 runs.
THestonForm& heston_after_a_run() {
    StartForm->Button6->press();
    THestonForm& f = *HestonForm;
    f.nedit->setText("20");
    f.Button1->press();
    EXPECT_EQ(recorded_errors(), Errors{});
    clear_recorded_errors();
    return f;
}

int total_count(const THestonForm& f) {
    int n = 0;
    for (int i = 0; i < THestonForm::grid_size; ++i)
        for (int j = 0; j < THestonForm::grid_size; ++j)
            n += f.session.table(i, j) ? f.session.table(i, j)->total : 0;
    return n;
}

QStringList heston_labels(const THestonForm& f) {
    return {f.Label16->caption(), f.Label17->caption(), f.Label18->caption(),
            f.Label19->caption(), f.Label20->caption(), f.Label21->caption()};
}

TEST_F(FloatingPointFaults, HestonZeroStepsInTheRanges) {
    THestonForm& f = heston_after_a_run();
    const QStringList labels = heston_labels(f);
    const int counted = total_count(f);
    // The grid size (to - from) / step: a zero step divides by zero, 0 / 0 on an empty range.
    struct Case {
        EditBox* THestonForm::*from;
        EditBox* THestonForm::*to;
        EditBox* THestonForm::*step;
        const char* to_text;
        std::string message;
    } const cases[] = {
        {&THestonForm::rhofromedit, &THestonForm::rhotoedit, &THestonForm::rhostepedit, "0.5",
         zero_divide},
        {&THestonForm::rhofromedit, &THestonForm::rhotoedit, &THestonForm::rhostepedit, "-0.5",
         invalid_op},
        {&THestonForm::gammafromedit, &THestonForm::gammatoedit, &THestonForm::gammastepedit, "2",
         zero_divide},
        {&THestonForm::gammafromedit, &THestonForm::gammatoedit, &THestonForm::gammastepedit, "0",
         invalid_op},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((f.*c.from)->text().toStdString() + ".." + c.to_text);
        const QString to = (f.*c.to)->text(), step = (f.*c.step)->text();
        (f.*c.to)->setText(c.to_text);
        (f.*c.step)->setText("0");
        const QImage picture = f.canvas().image().copy();
        clear_recorded_errors();
        f.Button1->press();
        EXPECT_EQ(recorded_errors(), Errors{c.message});
        EXPECT_EQ(f.rhotrack->max(), 20);
        EXPECT_EQ(f.gammatrack->max(), 10);
        EXPECT_EQ(total_count(f), counted); // nothing simulated, nothing cleared
        EXPECT_TRUE(f.canvas().image() == picture);
        EXPECT_EQ(heston_labels(f), labels);
        EXPECT_EQ(non_finite_texts(), Errors{});
        (f.*c.to)->setText(to);
        (f.*c.step)->setText(step);
    }

    // No time step, or no mean reversion left (kappa + lambda = 0): the bars are set and the
    // grid's tables cleared by then; nothing is simulated.
    struct Late {
        EditBox* THestonForm::*edit;
        const char* text;
    } const late[] = {{&THestonForm::hedit, "0"}, {&THestonForm::kappaedit, "-0.01"}};
    for (const Late& c : late) {
        SCOPED_TRACE((f.*c.edit)->text().toStdString() + " -> " + c.text);
        const QString good = (f.*c.edit)->text();
        f.rhotoedit->setText("0");
        (f.*c.edit)->setText(c.text);
        clear_recorded_errors();
        f.Button1->press();
        EXPECT_EQ(recorded_errors(), Errors{zero_divide});
        EXPECT_EQ(f.rhotrack->max(), 10);
        EXPECT_EQ(f.rhotrack->position(), 5);
        for (int i = 0; i <= 10; ++i)
            EXPECT_EQ(f.session.table(i, 0)->total, 0) << i;
        EXPECT_EQ(f.session.table(20, 0)->total, 20); // beyond the new grid
        EXPECT_EQ(non_finite_texts(), Errors{});
        (f.*c.edit)->setText(good);
        f.rhotoedit->setText("0.5");
    }
    clear_recorded_errors();
    f.Button1->press();
    EXPECT_EQ(recorded_errors(), Errors{});
}

TEST_F(FloatingPointFaults, HestonCorrelationBeyondOneAndNegativeVariance) {
    THestonForm& f = heston_after_a_run();
    // sqrt(1 - rho^2) of the variance's own noise, sqrt(V0) at the first step: both invalid.
    struct Case {
        const char* rho_from;
        const char* V0;
        int first_bad; // rho index of the first bad point
    } const cases[] = {{"0.9", "0.04", 2}, {"-0.1", "-0.01", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rho_from) + ", V0 " + c.V0);
        f.rhofromedit->setText(c.rho_from);
        f.rhotoedit->setText(c.first_bad == 2 ? "1.1" : "0.1");
        f.rhostepedit->setText("0.1");
        f.gammatoedit->setText("0");
        f.V0edit->setText(c.V0);
        clear_recorded_errors();
        f.Button1->press();
        EXPECT_EQ(recorded_errors(), Errors{invalid_op});
        EXPECT_EQ(f.session.table(c.first_bad, 0)->total, 0);
        for (int i = 0; i < c.first_bad; ++i)
            EXPECT_LE(f.session.table(i, 0)->total, 20) << i;
        EXPECT_EQ(non_finite_texts(), Errors{});
    }
}

TEST_F(FloatingPointFaults, HestonStatisticsOfAnEmptyTable) {
    StartForm->Button6->press();
    THestonForm& f = *HestonForm;
    // "Smooth" before any run: the grid size of the stored ranges is 0 / 0.
    f.Button2->press();
    EXPECT_EQ(recorded_errors(), Errors{invalid_op});

    f.nedit->setText("20");
    f.Button1->press();
    const QStringList labels = heston_labels(f);
    // No value inside the range (no run at all, or every price far above the view): P = 0, and
    // the statistics divide 0 by 0 at every repaint that shows the point; the labels stay.
    for (const char* S0 : {"104", "1000000"}) {
        SCOPED_TRACE(S0);
        f.nedit->setText(std::string_view(S0) == "104" ? "0" : "20");
        f.S0edit->setText(S0);
        clear_recorded_errors();
        f.Button1->press();
        f.Button3->press();
        f.RadioGroup1->click_item(1);
        EXPECT_EQ(recorded_errors(), (Errors{invalid_op, invalid_op, invalid_op}));
        EXPECT_EQ(heston_labels(f), labels);
        EXPECT_EQ(non_finite_texts(), Errors{});
        f.RadioGroup1->click_item(0);
    }
}

} // namespace
