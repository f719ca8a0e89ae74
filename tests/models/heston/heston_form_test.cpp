#include "heston_windows.h"
#include "models/heston/model/heston_session.h"
#include "models/heston/ui/heston_form.h"

#include "numeric/colour.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/dispatch.h"
#include "test_support.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {
// The window as the program creates it, with a fresh random sequence.
struct HestonWindow : ::testing::Test {
    void SetUp() override {
        reset_random_seed_for_tests(0);
        clear_recorded_errors();
        windows = std::make_unique<HestonWindows<>>();
        form = windows->form.get();
    }
    void TearDown() override { windows.reset(); }

    // "Monte Carlo" with the default parameters except the runs.
    void monte_carlo(int runs) {
        form->nedit->setText(QString::number(runs));
        form->Button1->press();
    }

    // The number behind a label's "... = ".
    static double value_of(const Label* label) {
        return label->caption().section(QStringLiteral(" = "), 1).toDouble();
    }

    QStringList result_labels() const {
        return {form->Label16->caption(), form->Label17->caption(), form->Label18->caption(),
                form->Label19->caption(), form->Label20->caption(), form->Label21->caption()};
    }

    std::unique_ptr<HestonWindows<>> windows;
    THestonForm* form = nullptr;
};

// Labels show 7 significant digits: 1e-4 near a price of 100.
constexpr double label_precision = 1e-4;

// Mean of the bin centres weighted by the counts, the independent check of "Mean = ".
double centre_mean(const Tfreq& t) {
    double sum = 0, n = 0;
    for (int i = 0; i < Tfreq::bins; ++i) {
        sum += t.counts[i] * (t.lo + i * t.bin_width + t.bin_width / 2);
        n += t.counts[i];
    }
    return sum / n;
}
} // namespace

TEST_F(HestonWindow, BeforeAnyRunOnlyTheAxesAndTheLabelNames) {
    form->repaint_now();
    EXPECT_EQ(result_labels(),
              QStringList({"Label16", "Label17", "Label18", "Label19", "Label20", "Label21"}));
    EXPECT_EQ(form->rhotrack->position(), 2);
    EXPECT_EQ(form->gammatrack->position(), 3);
    // "Smooth" before any run divides 0 by 0 in the grid size.
    form->Button2->press();
    EXPECT_EQ(recorded_errors(), std::vector<std::string>{"Invalid floating point operation"});
}

TEST_F(HestonWindow, DefaultRunFillsEveryTableAndCentresTheTrackBars) {
    const int bar_colour = rgb(150, 150, 250); // the histogram's, also the axis labels'
    const int before = count_pixels(*form, bar_colour);
    monte_carlo(120);
    EXPECT_TRUE(recorded_errors().empty());
    // 21 x 11 grid points: rho -0.5..0.5 by 0.05, gamma 0..2 by 0.2.
    EXPECT_EQ(form->rhotrack->min(), 0);
    EXPECT_EQ(form->rhotrack->max(), 20);
    EXPECT_EQ(form->rhotrack->position(), 10);
    EXPECT_EQ(form->gammatrack->max(), 10);
    EXPECT_EQ(form->gammatrack->position(), 5);
    for (int i = 0; i < THestonForm::grid_size; ++i)
        for (int j = 0; j < THestonForm::grid_size; ++j) {
            const bool in_grid = i <= 20 && j <= 10;
            ASSERT_EQ(form->session.table(i, j) != nullptr, in_grid) << i << ", " << j;
            if (in_grid) {
                EXPECT_EQ(form->session.table(i, j)->total, 120);
            }
        }
    // m = trunc(0.25 / 0.00274) = 91 pairs of deviates per run, two uniforms each.
    EXPECT_EQ(random_seed(), lcg_advance(0, 4 * 91 * 120));
    // The shown point is rho index 10, gamma index 5, drawn and summarised. Its histogram's
    // lines are exactly the bar colour (the antialiased axis labels hardly any pixel of it).
    EXPECT_GT(count_pixels(*form, bar_colour), before + 100);
    EXPECT_NEAR(value_of(form->Label16), centre_mean(*form->session.table(10, 5)), label_precision);
    EXPECT_TRUE(form->Label20->caption().startsWith("Call value = "));
    EXPECT_TRUE(form->cancel_note().isEmpty());
}

TEST_F(HestonWindow, SmallerSecondRunKeepsTheOtherTablesAndSetsTheBars) {
    monte_carlo(30);
    form->rhotoedit->setText("0.5");
    form->rhofromedit->setText("0.4");
    form->gammatoedit->setText("0.2");
    monte_carlo(10);
    EXPECT_EQ(form->rhotrack->max(), 2);
    EXPECT_EQ(form->rhotrack->position(), 1);
    EXPECT_EQ(form->gammatrack->max(), 1);
    EXPECT_EQ(form->gammatrack->position(), 0);
    EXPECT_EQ(form->session.table(2, 1)->total, 10);
    EXPECT_EQ(form->session.table(3, 1)->total, 30);
    EXPECT_EQ(form->session.table(20, 10)->total, 30);

    // An empty range leaves the bar's maximum as it was.
    form->gammatoedit->setText("-1");
    monte_carlo(10);
    EXPECT_EQ(form->gammatrack->max(), 1);
}

TEST_F(HestonWindow, NoRunsClearsTheTablesAndTheDisplayReportsIt) {
    monte_carlo(20);
    const QStringList before = result_labels();
    monte_carlo(0);
    EXPECT_EQ(form->session.table(10, 5)->total, 0);
    EXPECT_EQ(form->session.table(0, 0)->total, 0);
    EXPECT_EQ(recorded_errors(), std::vector<std::string>{"Invalid floating point operation"});
    EXPECT_EQ(result_labels(), before);
}

TEST_F(HestonWindow, TrackBarsShowAnotherPointWithItsOwnLabels) {
    monte_carlo(60);
    const QStringList middle = result_labels();
    form->gammatrack->setValue(0); // as the user moves it
    EXPECT_NE(result_labels(), middle);
    EXPECT_NEAR(value_of(form->Label16), centre_mean(*form->session.table(10, 0)), label_precision);
    form->rhotrack->setValue(0);
    EXPECT_NEAR(value_of(form->Label16), centre_mean(*form->session.table(0, 0)), label_precision);
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(HestonWindow, OptionTypeChangesOnlyTheLastTwoLabels) {
    monte_carlo(80);
    const QStringList call = result_labels();
    form->RadioGroup1->click_item(1);
    const QStringList put = result_labels();
    EXPECT_EQ(put.mid(0, 4), call.mid(0, 4));
    EXPECT_TRUE(put[4].startsWith("Put value = "));
    EXPECT_TRUE(put[5].startsWith("Prob ITM = "));
    // Strike 106 lies on no bin centre of this table, so the two sides add up to 1.
    const double prob_put = value_of(form->Label21);
    form->RadioGroup1->click_item(0);
    EXPECT_EQ(result_labels(), call);
    EXPECT_NEAR(value_of(form->Label21) + prob_put, 1, 2e-5);
}

TEST_F(HestonWindow, BadTextReportsTheMessageWithTheFieldsReadSoFar) {
    struct Case {
        EditBox* THestonForm::*edit;
        const char* text;
        const char* message;
        bool refused;
    };
    const Case cases[] = {
        {&THestonForm::kappaedit, "abc", "'abc' is not a valid floating point value", false},
        {&THestonForm::nedit, "1.5", "'1.5' is not a valid integer value", false},
        {&THestonForm::rhostepedit, "0.001", "At most 101 grid points per axis", true},
        {&THestonForm::hedit, "0.00001", "At most 10001 steps per run", true},
    };
    for (const Case& c : cases) {
        clear_recorded_errors();
        HestonWindows windows;
        THestonForm* f = windows.form.get();
        f->lambdaedit->setText("0.02");
        (f->*c.edit)->setText(c.text);
        f->Button1->press();
        EXPECT_EQ(recorded_errors(), std::vector<std::string>{c.message});
        if (c.refused) { // nothing changes, the stored values included
            EXPECT_EQ(f->session.inputs().rho_from, 0);
            EXPECT_EQ(f->session.inputs().model.lambda, 0);
        } else { // the fields read before the fault hold their new values
            EXPECT_EQ(f->session.inputs().rho_from, -0.5);
            EXPECT_EQ(f->session.inputs().model.lambda, 0.02);
            EXPECT_EQ(f->session.inputs().runs, 0); // the last field, never reached
        }
        EXPECT_EQ(f->rhotrack->max(), 10); // untouched
        EXPECT_EQ(f->session.table(0, 0), nullptr);
    }
    EXPECT_EQ(random_seed(), 0U);
}

TEST_F(HestonWindow, SmoothAppliesOnePassToEveryTableOfTheGrid) {
    form->rhotoedit->setText("-0.45");
    form->gammatoedit->setText("0.2");
    monte_carlo(40);
    Tfreq& t = *form->session.table(1, 1);
    const int k = 300; // some inner bin: one pass gives c_k / 2 + (c_{k-1} + c_{k+1}) / 4
    const double expected = t.counts[k] / 2.0 + (t.counts[k - 1] + t.counts[k + 1]) / 4.0;
    form->Button2->press();
    EXPECT_DOUBLE_EQ(t.smoothed[k], expected);
    EXPECT_TRUE(form->session.table(0, 0)->is_smoothed);
    // A new run shows its tables raw again.
    monte_carlo(40);
    EXPECT_FALSE(form->session.table(1, 1)->is_smoothed);
}

TEST_F(HestonWindow, CancelKeepsTheRunsCompletedAndSaysSo) {
    form->rhotoedit->setText("-0.5");
    form->gammatoedit->setText("0");
    // Press "Cancel" in the progress dialog a moment after it opens.
    QTimer::singleShot(150, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (auto* cancel = dialog->findChild<QPushButton*>())
                cancel->click();
    });
    monte_carlo(5000000);
    const int k = form->session.table(0, 0)->total;
    EXPECT_GT(k, 0);
    EXPECT_LT(k, 5000000);
    EXPECT_EQ(form->cancel_note(),
              QString("The sweep was cancelled after %1 of 5000000 runs.").arg(k));
    EXPECT_EQ(random_seed(), lcg_advance(0, 4 * 91 * static_cast<std::uint64_t>(k)));
    EXPECT_NEAR(value_of(form->Label16), centre_mean(*form->session.table(0, 0)), label_precision);
}

namespace {
// A window that counts its paints, and a timer that counts its ticks: the handlers that must
// wait while a sweep runs.
struct CountingForm : TAbstractForm {
    void FormPaint() override { ++paints; }
    int paints = 0;
};
} // namespace

TEST_F(HestonWindow, OtherHandlersWaitUntilTheSweepEnds) {
    CountingForm* other = create_form<CountingForm>();
    other->show_form();
    Timer timer(nullptr, 1, true);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    form->rhotoedit->setText("-0.5");
    form->gammatoedit->setText("0");

    int paints_during = -1, paints_after_resize = -1, ticks_start = -1, ticks_end = -1;
    QTimer::singleShot(100, [&] {
        paints_during = other->paints;
        ticks_start = ticks;
        other->set_client_size(400, 300); // a resize would repaint at once
        paints_after_resize = other->paints;
    });
    QTimer::singleShot(250, [&] {
        ticks_end = ticks;
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (auto* cancel = dialog->findChild<QPushButton*>())
                cancel->click();
    });
    monte_carlo(5000000);
    EXPECT_EQ(paints_after_resize, paints_during);
    EXPECT_EQ(ticks_end, ticks_start);
    // The held resize is delivered once the sweep is over.
    EXPECT_GT(other->paints, paints_during);
    EXPECT_EQ(other->canvas().width(), 400);
    timer.set_enabled(false);
    delete other;
}

TEST_F(HestonWindow, LineDrawsTheShownValuesInOrange) {
    monte_carlo(60);
    const int orange = rgb(240, 160, 100);
    const int bars = count_pixels(*form, rgb(150, 150, 250));
    EXPECT_EQ(count_pixels(*form, orange), 0);
    form->CheckBox1->set_checked(true);
    EXPECT_GT(count_pixels(*form, orange), 1000); // a 2-pixel line across the plot
    EXPECT_LT(count_pixels(*form, rgb(150, 150, 250)), bars);
    form->CheckBox1->set_checked(false);
    EXPECT_EQ(count_pixels(*form, orange), 0);
    EXPECT_EQ(count_pixels(*form, rgb(150, 150, 250)), bars);
}
