// A step of a number box of the binomial window (Up and Down, Shift for ten units) redraws the
// lattice and the distribution window at once, as "Refresh" does; with "Auto adjust" on, a step
// of an input of the calibration (T, n, mu, sigma) first writes the calibrated u and d.
//
// Expected root values come from the closed form of an n-step lattice:
//   V(0, 0) = e^(-r T) sum_j C(n, j) q^(n-j) (1 - q)^j payoff(S0 u^(n-j) d^j),
//   q = (e^(r T / n) - d) / (u - d),
// and calibrated factors from u = e^(s sqrt(dt) + m dt), d = e^(m dt - s sqrt(dt)), dt = T / n.

#include "models/binomial/model/binomial_session.h"
#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"

#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/theory_line.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class CountingBinomialForm : public TBinomialForm {
  public:
    using TBinomialForm::TBinomialForm;
    int paints = 0;
    std::vector<std::string> labels;
    void FormPaint() override {
        ++paints;
        labels.clear();
        TBinomialForm::FormPaint();
    }

  protected:
    void draw_node_label(int x, int y, const QString& text) override {
        labels.push_back(text.toStdString());
        TBinomialForm::draw_node_label(x, y, text);
    }
};

class CountingDistributionForm : public TDistributionForm {
  public:
    using TDistributionForm::TDistributionForm;
    int paints = 0;
    void FormPaint() override {
        ++paints;
        TDistributionForm::FormPaint();
    }
};

struct Lattice2 {
    double T = 2, S0 = 100, u = 1.13, d = 0.93, r = 0.05, K = 100, L = 101;
    int n = 2;
    int option = 0; // 0 call, 3 binary band [K, L]
};

double root_value(const Lattice2& p) {
    const double q = (std::exp(p.r * p.T / p.n) - p.d) / (p.u - p.d);
    double sum = 0;
    for (int j = 0; j <= p.n; ++j) {
        const double S = p.S0 * std::pow(p.u, p.n - j) * std::pow(p.d, j);
        const double payoff =
            p.option == 3 ? (p.K <= S && S <= p.L ? 1.0 : 0.0) : std::max(S - p.K, 0.0);
        const double paths = std::tgamma(p.n + 1) / (std::tgamma(j + 1) * std::tgamma(p.n - j + 1));
        sum += paths * std::pow(q, p.n - j) * std::pow(1 - q, j) * payoff;
    }
    return std::exp(-p.r * p.T) * sum;
}

std::string three_decimals(double v) {
    return float_to_fixed(v, 9, 3).toStdString();
}

class BinomialLive : public ::testing::Test {
  protected:
    // One session shared by the windows, as the program shares it.
    BinomialSession session;
    void SetUp() override {
        clear_recorded_errors();
        form = create_form<CountingBinomialForm>(session);
        BinomialForm = form;
        dist = create_form<CountingDistributionForm>(session);
        DistributionForm = dist;
        form->show_form();
        form->RadioGroup1->set_item_index(1); // "Option price"
        form->RadioGroup2->set_item_index(0); // "Call"
        settle();
    }
    void TearDown() override {
        BinomialForm = nullptr;
        DistributionForm = nullptr;
        delete dist;
        delete form;
    }

    // Runs what the key presses posted, then starts counting paints afresh.
    void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        form->paints = 0;
        dist->paints = 0;
    }

    // Presses `key` in `box` with its cursor at the end, and runs the posted live redraw.
    void step(QWidget* box, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        form->activateWindow();
        box->setFocus();
        // A step in the focused box is the user's: its redraw is posted and runs merged.
        EXPECT_TRUE(box->hasFocus());
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            edit->end(false);
        QTest::keyClick(box, static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QString theory() { return form->theory_line().text(); }

    CountingBinomialForm* form = nullptr;
    CountingDistributionForm* dist = nullptr;
};

// Each number box: the stepped text, one redraw of each window, the root's new value, and the
// labels that "Refresh" draws with that text.
TEST_F(BinomialLive, AStepOfEachNumberBoxRedrawsAsRefresh) {
    struct Case {
        const char* name;
        std::function<EditBox*(TBinomialForm&)> box;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* stepped;
        Lattice2 expected;
    };
    const auto with = [](std::function<void(Lattice2&)> set) {
        Lattice2 p;
        set(p);
        return p;
    };
    const std::vector<Case> cases = {
        {"T", [](TBinomialForm& f) { return f.Edit1; }, Qt::Key_Up, Qt::NoModifier, "3",
         with([](Lattice2& p) { p.T = 3; })},
        {"u", [](TBinomialForm& f) { return f.Edit2; }, Qt::Key_Up, Qt::NoModifier, "1.14",
         with([](Lattice2& p) { p.u = 1.14; })},
        {"d", [](TBinomialForm& f) { return f.Edit3; }, Qt::Key_Down, Qt::NoModifier, "0.92",
         with([](Lattice2& p) { p.d = 0.92; })},
        {"S0", [](TBinomialForm& f) { return f.Edit4; }, Qt::Key_Up, Qt::NoModifier, "101",
         with([](Lattice2& p) { p.S0 = 101; })},
        {"r", [](TBinomialForm& f) { return f.Edit6; }, Qt::Key_Up, Qt::NoModifier, "0.06",
         with([](Lattice2& p) { p.r = 0.06; })},
        {"K", [](TBinomialForm& f) { return f.Edit5; }, Qt::Key_Down, Qt::ShiftModifier, "90",
         with([](Lattice2& p) { p.K = 90; })},
        // [100, 111] takes in the middle terminal price 105.09, which [100, 101] leaves out.
        {"L", [](TBinomialForm& f) { return f.Edit7; }, Qt::Key_Up, Qt::ShiftModifier, "111",
         with([](Lattice2& p) {
             p.option = 3;
             p.L = 111;
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        form->RadioGroup2->set_item_index(c.expected.option);
        settle();
        EditBox* box = c.box(*form);
        step(box, c.key, c.modifiers);
        EXPECT_EQ(box->text().toStdString(), c.stepped);
        EXPECT_EQ(form->paints, 1);
        EXPECT_EQ(dist->paints, 1);
        ASSERT_FALSE(form->labels.empty());
        EXPECT_EQ(form->labels.back(), three_decimals(root_value(c.expected)));
        const std::vector<std::string> live = form->labels;
        form->Button1->press();
        EXPECT_EQ(form->labels, live);
        EXPECT_TRUE(recorded_errors().empty());
    }
}

// "Auto adjust" on: a step of sigma (0.2 -> 0.3 by Up), mu, T or n writes u and d calibrated for
// the new value before the redraw, and the root's value is that of the calibrated lattice.
TEST_F(BinomialLive, AutoAdjustRecalibratesBeforeTheRedraw) {
    struct Case {
        const char* name;
        std::function<QWidget*(TBinomialForm&)> box;
        double m, s, T;
        int n;
    };
    const std::vector<Case> cases = {
        {"sigma", [](TBinomialForm& f) { return f.Edit9; }, 0.08, 0.3, 2, 2},
        {"mu", [](TBinomialForm& f) { return f.Edit8; }, 0.09, 0.2, 2, 2},
        {"T", [](TBinomialForm& f) { return f.Edit1; }, 0.08, 0.2, 3, 2},
        {"n", [](TBinomialForm& f) { return f.SpinEdit1; }, 0.08, 0.2, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        form->CheckBox2->set_checked(true);
        settle();
        step(c.box(*form), Qt::Key_Up);
        const double dt = c.T / c.n;
        const double u = std::exp(c.s * std::sqrt(dt) + c.m * dt);
        const double d = std::exp(c.m * dt - c.s * std::sqrt(dt));
        const double shown_u = str_to_float(form->Edit2->text());
        const double shown_d = str_to_float(form->Edit3->text());
        EXPECT_NEAR(shown_u, u, 5e-7);
        EXPECT_NEAR(shown_d, d, 5e-7);
        EXPECT_EQ(form->paints, 1);
        EXPECT_EQ(dist->paints, 1);
        Lattice2 p;
        p.T = c.T;
        p.n = c.n;
        p.u = shown_u;
        p.d = shown_d;
        ASSERT_FALSE(form->labels.empty());
        EXPECT_EQ(form->labels.back(), three_decimals(root_value(p)));
        EXPECT_NEAR(session.terminal().price[0], 100 * std::pow(shown_u, c.n), 1e-9);
        EXPECT_TRUE(recorded_errors().empty());
    }
}

// Without "Auto adjust" a step of sigma leaves the lattice alone; the theory line values the
// option with the new sigma and says which volatility the unchanged u and d stand for.
TEST_F(BinomialLive, SigmaWithoutAutoAdjustMovesOnlyTheTheoryLine) {
    const std::vector<std::string> before = form->labels;
    ASSERT_FALSE(before.empty());
    form->Button1->press();
    settle();
    step(form->Edit9, Qt::Key_Up);
    EXPECT_EQ(form->Edit9->text(), "0.3");
    EXPECT_EQ(form->Edit2->text(), "1.13");
    EXPECT_EQ(form->Edit3->text(), "0.93");
    EXPECT_EQ(form->paints, 1);
    EXPECT_EQ(form->labels, before);
    // ln(1.13 / 0.93) / (2 sqrt(dt)) = 0.19479 / 2 = 0.09739, dt = 1.
    EXPECT_TRUE(theory().contains(QStringLiteral("with \u03c3 = 0.3 (\u03c3 box; u, d imply "
                                                 "0.09739)")))
        << theory().toStdString();
}

} // namespace
