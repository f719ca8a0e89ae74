// Live steps in the Heston window: a new strike is valued at once from the finished sweep's
// tables and by the semi-analytic formula; a box the sweep reads updates the formula and marks
// the run's figures stale until "Monte Carlo" runs again; no step draws random numbers or
// touches a running sweep.

#include "heston_windows.h"
#include "models/heston/model/heston_session.h"
#include "models/heston/ui/heston_form.h"

#include "models/heston/model/freq_table.h"
#include "models/heston/model/heston_analytic.h"
#include "models/heston/model/heston_defaults.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/theory_line.h"
#include "test_support.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {
// The window with a count of its paints: one step, one recompute.
struct CountingHeston : THestonForm {
    using THestonForm::THestonForm;
    void FormPaint() override {
        ++paints;
        THestonForm::FormPaint();
    }
    int paints = 0;
};

// Pixels of the notes' orange text (240, 160, 100), antialiased on black: red above green above
// blue. The histogram and axes are blue, the theory line rose (blue above green).
int orange_pixels(Form& form) {
    const Canvas& c = form.canvas();
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const int p = c.pixel(x, y);
            const int red = p & 255, green = (p >> 8) & 255, blue = (p >> 16) & 255;
            n += red > 100 && red > green && green > blue;
        }
    return n;
}

struct HestonLive : ::testing::Test {
    void SetUp() override {
        reset_random_seed_for_tests(0);
        clear_recorded_errors();
        windows = std::make_unique<HestonWindows<CountingHeston>>();
        form = windows->form.get();
        form->show_form();
        // Two grid points, rho = 0 and 0.1 at gamma = 0.4; the track bars then show rho = 0.
        form->rhofromedit->set_text(QStringLiteral("0"));
        form->rhotoedit->set_text(QStringLiteral("0.1"));
        form->rhostepedit->set_text(QStringLiteral("0.1"));
        form->gammafromedit->set_text(QStringLiteral("0.4"));
        form->gammatoedit->set_text(QStringLiteral("0.4"));
        form->gammastepedit->set_text(QStringLiteral("1"));
        form->nedit->set_text(QStringLiteral("300"));
        form->Button1->press();
        EXPECT_TRUE(recorded_errors().empty());
        // Active again after the progress box, so that a box takes the focus as a user's
        // click gives it.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        EXPECT_EQ(form->rhotrack->position(), 0);
        EXPECT_EQ(form->gammatrack->position(), 0);
    }
    void TearDown() override { windows.reset(); }

    // A key pressed in a box with the cursor at the end of its text, then the posted live run.
    // The focus is the user's, except behind the modal progress box of a running sweep.
    void step(QWidget* control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        control->setFocus();
        if (auto* box = qobject_cast<QLineEdit*>(control))
            box->end(false);
        if (QApplication::activeModalWidget() == nullptr) {
            EXPECT_TRUE(control->hasFocus());
        }
        QTest::keyClick(control, static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QString theory() const { return form->theory_line().text(); }
    // The semi-analytic value the line shows, "Heston call = <value>, ...".
    double formula_shown() const {
        return str_to_float(theory().section(QStringLiteral(" = "), 1, 1).section(',', 0, 0));
    }
    static double value_of(const Label* label) {
        return label->caption().section(QStringLiteral(" = "), 1).toDouble();
    }

    // The model and grid the fixture's sweep read.
    static HestonGrid grid() {
        HestonGrid g;
        g.rho_from = 0;
        g.rho_step = 0.1;
        g.gamma_from = 0.4;
        g.gamma_step = 1;
        g.last_rho = 1;
        g.last_gamma = 0;
        return g;
    }

    std::unique_ptr<HestonWindows<CountingHeston>> windows;
    CountingHeston* form = nullptr;
};

// The discounted payoff and the probability of ending in the money, summed over the table's
// bins at their centres, as a fraction of the runs inside its range.
struct TableFigures {
    double value = 0;
    double prob = 0;
};
TableFigures table_figures(const Tfreq& t, double K, bool call, double r, double tau) {
    long double inside = 0, payoff = 0, itm = 0;
    const int last = static_cast<int>(std::trunc((t.hi - t.lo) / t.bin_width + 0.01));
    for (int i = 0; i <= last; ++i) {
        const long double p = static_cast<long double>(t.counts[i]) / t.total;
        const long double c = i * static_cast<long double>(t.bin_width) + t.lo + t.bin_width / 2;
        inside += p;
        const long double gain = call ? c - K : K - c;
        if (gain > 0) {
            payoff += p * gain;
            itm += p;
        }
    }
    return {static_cast<double>(std::exp(-static_cast<long double>(r) * tau) * payoff / inside),
            static_cast<double>(itm / inside)};
}
} // namespace

// Up, Down and Shift+Up in the strike box value the new strike from the same tables at once:
// the labels are the sums over the shown table at the new K, the theory line's formula the
// semi-analytic value there; no run is made and nothing goes stale.
TEST_F(HestonLive, StrikeStepRevaluesTheShownTableAndTheFormula) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int option; // 0 call, 1 put
        double strike;
    };
    const Case cases[] = {
        {Qt::Key_Up, Qt::NoModifier, 0, 107},      // 106 + 1
        {Qt::Key_Down, Qt::NoModifier, 0, 106},    // back
        {Qt::Key_Up, Qt::ShiftModifier, 1, 116},   // ten units, the put
        {Qt::Key_Down, Qt::ShiftModifier, 1, 106}, // back
        {Qt::Key_Down, Qt::ShiftModifier, 0, 96},  // in the money
    };
    const Tfreq& shown = *form->session.table(0, 0);
    const int total = shown.total;
    const std::uint32_t seed = random_seed();
    for (const Case& c : cases) {
        form->RadioGroup1->set_item_index(c.option);
        const int paints = form->paints;
        step(form->Kedit, c.key, c.modifiers);
        SCOPED_TRACE(c.strike);
        EXPECT_EQ(form->Kedit->text().toDouble(), c.strike);
        EXPECT_EQ(form->paints, paints + 1);
        const TableFigures expected = table_figures(shown, c.strike, c.option == 0, 0.05, 0.25);
        // The labels round to 5 decimals.
        EXPECT_NEAR(value_of(form->Label20), expected.value, 6e-6);
        EXPECT_NEAR(value_of(form->Label21), expected.prob, 6e-6);
        const HestonValue exact =
            heston_value_at(default_model(), grid(), 0, 0, c.strike,
                            c.option == 0 ? HestonOption::call : HestonOption::put);
        EXPECT_NEAR(formula_shown(), exact.value, 1e-6 * std::max(1.0, exact.value))
            << theory().toStdString();
        EXPECT_FALSE(theory().contains(QStringLiteral("Monte Carlo for")))
            << theory().toStdString();
        EXPECT_TRUE(form->stale.empty());
    }
    EXPECT_EQ(shown.total, total);
    EXPECT_EQ(random_seed(), seed);
    EXPECT_TRUE(recorded_errors().empty());
}

// Every box the sweep reads steps without a run: the tables and the random source stay as they
// are, the labels keep the last run's figures, a note on the plot names the value they were
// made with and the one "Monte Carlo" would use, and where the box enters the formula the theory
// line values it at the box's number and names the last run's beside the Monte Carlo figures.
TEST_F(HestonLive, StepOfASweptBoxMarksTheRunStale) {
    struct Case {
        EditBox* THestonForm::*box;
        const char* name;
        const char* was;
        const char* now;            // one unit of the last digit up
        double HestonModel::*field; // null: the formula does not read the box
    };
    const Case cases[] = {
        {&THestonForm::V0edit, "V\u2080", "0.04", "0.05", &HestonModel::initial_variance},
        {&THestonForm::S0edit, "S\u2080", "104", "105", &HestonModel::initial_price},
        {&THestonForm::redit, "r", "0.05", "0.06", &HestonModel::rate},
        {&THestonForm::lambdaedit, "\u03bb", "0.01", "0.02", &HestonModel::lambda},
        {&THestonForm::kappaedit, "\u03ba", "1.5", "1.6", &HestonModel::kappa},
        {&THestonForm::thetaedit, "\u03b8", "0.04", "0.05", &HestonModel::theta},
        {&THestonForm::tauedit, "\u03c4", "0.25", "0.26", &HestonModel::tau},
        {&THestonForm::hedit, "h", "0.00274", "0.002741", nullptr},
        {&THestonForm::nedit, "n", "300", "301", nullptr},
        {&THestonForm::rhofromedit, "\u03c1 from", "0", "1", nullptr},
        {&THestonForm::rhotoedit, "\u03c1 to", "0.1", "0.2", nullptr},
        {&THestonForm::rhostepedit, "\u03c1 step", "0.1", "0.2", nullptr},
        {&THestonForm::gammafromedit, "\u03b3 from", "0.4", "0.5", nullptr},
        {&THestonForm::gammatoedit, "\u03b3 to", "0.4", "0.5", nullptr},
        {&THestonForm::gammastepedit, "\u03b3 step", "1", "2", nullptr},
    };
    const double formula_at_run = formula_shown();
    const QString labels_at_run = form->Label16->caption() + form->Label20->caption();
    const std::uint32_t seed = random_seed();
    EXPECT_EQ(orange_pixels(*form), 0);
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        SCOPED_TRACE(name.toStdString());
        EditBox* box = form->*c.box;
        const QString text = box->text();
        const int paints = form->paints;
        step(box, Qt::Key_Up);
        EXPECT_EQ(form->paints, paints + 1);
        EXPECT_EQ(random_seed(), seed);
        EXPECT_EQ(form->session.table(0, 0)->total, 300);
        EXPECT_EQ(form->Label16->caption() + form->Label20->caption(), labels_at_run);

        ASSERT_EQ(form->stale.size(), 1u);
        EXPECT_EQ(heston_stale_note(form->stale),
                  QStringLiteral("Histogram and labels are for %1 = %2: press \"Monte Carlo\" "
                                 "for %1 = %3")
                      .arg(name, c.was, c.now));
        EXPECT_GT(orange_pixels(*form), 100);

        const QString mc_was =
            QStringLiteral("Monte Carlo for %1 = %2 (all runs)").arg(name, c.was);
        if (c.field != nullptr) {
            HestonModel typed = default_model();
            typed.*c.field = str_to_float(QString::fromUtf8(c.now));
            const double exact =
                heston_value_at(typed, grid(), 0, 0, 106, HestonOption::call).value;
            EXPECT_NEAR(formula_shown(), exact, 1e-6) << theory().toStdString();
            EXPECT_NE(formula_shown(), formula_at_run);
            EXPECT_TRUE(theory().contains(
                QStringLiteral("at \u03c1 = 0, \u03b3 = 0.4, %1 = %2 ").arg(name, c.now)))
                << theory().toStdString();
            EXPECT_TRUE(theory().contains(mc_was)) << theory().toStdString();
        } else {
            EXPECT_EQ(formula_shown(), formula_at_run);
            EXPECT_TRUE(theory().contains(QStringLiteral("at \u03c1 = 0, \u03b3 = 0.4 \u00b7 ")))
                << theory().toStdString();
            // The Euler step changes what the Monte Carlo figures estimate; n and the grid do not.
            EXPECT_EQ(theory().contains(mc_was), name == QStringLiteral("h"))
                << theory().toStdString();
        }
        box->set_text(text);
    }
    EXPECT_TRUE(recorded_errors().empty());
}

// "Monte Carlo" runs with the stepped value and clears the mark; a box that is not a number is
// named in the note, not reported at every paint.
TEST_F(HestonLive, MonteCarloClearsTheMark) {
    step(form->V0edit, Qt::Key_Up);
    step(form->kappaedit, Qt::Key_Down);
    ASSERT_EQ(form->stale.size(), 2u);
    form->nedit->set_text(QStringLiteral("abc"));
    form->Button3->press();
    EXPECT_EQ(heston_stale_note(form->stale),
              QStringLiteral("Histogram and labels are for V\u2080 = 0.04, \u03ba = 1.5, n = 300: "
                             "press \"Monte Carlo\" for V\u2080 = 0.05, \u03ba = 1.4 "
                             "(n 'abc' is not a number)"));
    EXPECT_TRUE(recorded_errors().empty());

    form->nedit->set_text(QStringLiteral("300"));
    form->Button1->press();
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_EQ(form->session.inputs().model.initial_variance, 0.05);
    EXPECT_EQ(form->session.inputs().model.kappa, 1.4);
    EXPECT_TRUE(form->stale.empty());
    EXPECT_FALSE(theory().contains(QStringLiteral("Monte Carlo for"))) << theory().toStdString();
    EXPECT_TRUE(theory().contains(QStringLiteral("Monte Carlo (all runs)")))
        << theory().toStdString();
    EXPECT_EQ(orange_pixels(*form), 0);
}

// The track bars follow the keyboard: Down shows the next rho with its own labels, once.
TEST_F(HestonLive, TrackBarKeyShowsTheNextPoint) {
    const QString first = form->Label16->caption();
    const int paints = form->paints;
    step(form->rhotrack, Qt::Key_Down);
    EXPECT_EQ(form->rhotrack->position(), 1);
    EXPECT_EQ(form->paints, paints + 1);
    EXPECT_NE(form->Label16->caption(), first);
    EXPECT_TRUE(theory().contains(QStringLiteral("at \u03c1 = 0.1, \u03b3 = 0.4 ")))
        << theory().toStdString();
}

// A step while a sweep runs changes only the box: the sweep keeps the values it read, the
// window does not paint over the tables being filled, and the repaint at the end marks the run
// stale for the stepped value.
TEST_F(HestonLive, StepDuringASweepLeavesItsInputsAlone) {
    form->rhotoedit->set_text(QStringLiteral("0"));
    int paints_during = -1;
    double variance_during = -1;
    QTimer::singleShot(100, [&] {
        const int before = form->paints;
        step(form->V0edit, Qt::Key_Up);
        paints_during = form->paints - before;
        variance_during = form->session.inputs().model.initial_variance;
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (auto* cancel = dialog->findChild<QPushButton*>())
                cancel->click();
    });
    form->nedit->set_text(QStringLiteral("5000000"));
    form->Button1->press();
    EXPECT_EQ(paints_during, 0);
    EXPECT_EQ(variance_during, 0.04);
    EXPECT_EQ(form->session.inputs().model.initial_variance, 0.04);
    EXPECT_EQ(form->V0edit->text(), QStringLiteral("0.05"));
    ASSERT_FALSE(form->stale.empty());
    EXPECT_TRUE(heston_stale_note(form->stale)
                    .startsWith(QStringLiteral("Histogram and labels are for V\u2080 = 0.04")))
        << heston_stale_note(form->stale).toStdString();
}
