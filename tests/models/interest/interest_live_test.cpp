#include "interest_windows_fixture.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/window_state.h"
#include "plot/theory_line.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// 892 client pixels for time -1..11: time 0 at column 74, time 10 at column 818.
constexpr double dt = 12.0 / 892.0;
constexpr int c0 = 74;
constexpr int c1 = 818;
constexpr int white = 0xFFFFFF;

// The discounted price at time 0 of one path, summed here apart from the window's curves:
// nominal exp(-dt sum_{c0 < c <= c1} (r_c - s)).
long double discounted(const RateRow& rates, double nominal, double s) {
    long double sum = 0;
    for (int c = c0 + 1; c <= c1; ++c)
        sum += rates[c] - static_cast<long double>(s);
    return nominal * std::exp(-dt * sum);
}

// A curve is a product of 744 factors rounded one by one; where extended is a double each may
// cost half an ulp.
double tolerance(double value) {
    return 744 * std::numeric_limits<double>::epsilon() * std::fabs(value);
}

class InterestLive : public InterestWindows {
  protected:
    void SetUp() override {
        InterestWindows::SetUp();
        rates->show_form();
        QCoreApplication::processEvents();
    }

    // The key pressed in the focused box as the user presses it (cursor at the end), then the
    // live run it posts.
    void step(EditBox* box, int key) {
        rates->activateWindow();
        box->setFocus();
        EXPECT_TRUE(box->hasFocus());
        box->end(false);
        QTest::keyClick(box, static_cast<Qt::Key>(key));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    struct Snapshot {
        std::vector<RateRow> rates, prices;
        std::vector<std::uint32_t> writes;
    };
    Snapshot snapshot() const {
        Snapshot s;
        for (int k = 1; k <= rates->sim_count(); ++k) {
            s.rates.push_back(rates->store().rates(k));
            s.prices.push_back(rates->store().prices(k));
            s.writes.push_back(rates->store().rate_writes[k - 1]);
        }
        return s;
    }
    int writes(int k) const { return static_cast<int>(rates->store().rate_writes[k - 1]); }
};

// a, b, r and sigma: one step computes every stored path again from its own random numbers
// under the new value, with the model it was simulated with, and its price curve with it; the
// step back brings back the very same paths and curves. Paths whose model does not read the
// box (b under Merton) are left alone.
TEST_F(InterestLive, ModelBoxStepsMoveThePathsOnTheirOwnNoise) {
    simulate(20);
    rates->RadioGroup1->click_item(4); // one Merton path as the 21st
    rates->Button1->press();
    rates->RadioGroup1->click_item(1);
    ASSERT_EQ(rates->sim_count(), 21);

    struct Case {
        EditBox* TInterestRateForm::*box;
        QString up;
        double PathModel::*field;
        bool moves_merton;
    };
    const Case cases[] = {
        {&TInterestRateForm::Edit1, "0.02", &PathModel::a, true},
        {&TInterestRateForm::Edit2, "0.03", &PathModel::b, false},
        {&TInterestRateForm::Edit5, "0.03", &PathModel::r0, true},
        {&TInterestRateForm::Edit3, "0.03", &PathModel::sigma, true},
    };
    for (const Case& c : cases) {
        EditBox* box = rates->*c.box;
        const QString before = box->text();
        const Snapshot was = snapshot();
        const std::uint32_t seed = random_seed();

        step(box, Qt::Key_Up);
        ASSERT_EQ(box->text(), c.up);
        EXPECT_TRUE(recorded_errors().empty()) << recorded_errors().front();
        EXPECT_EQ(random_seed(), seed) << "no new random numbers";
        for (int k = 1; k <= 21; ++k) {
            const bool moves = k <= 20 || c.moves_merton;
            // One recompute of the row per step, none of an untouched one.
            EXPECT_EQ(writes(k), int(was.writes[k - 1]) + (moves ? 1 : 0)) << c.up.toStdString();
            EXPECT_EQ(rates->store().model(k).*(c.field), str_to_float(c.up));
            EXPECT_EQ(rates->store().rates(k)[c1] != was.rates[k - 1][c1], moves) << k;
        }
        // Each curve is its new path's, discounted from 100; the paths are repainted white.
        for (int k : {1, 20, 21})
            EXPECT_NEAR(rates->store().prices(k)[c0], discounted(rates->store().rates(k), 100, 0),
                        tolerance(rates->store().prices(k)[c0]))
                << k;
        for (int col : {c0 + 100, c0 + 400})
            EXPECT_EQ(rates->canvas().pixel(col, rates->integery(rates->store().rates(1)[col])),
                      white);

        step(box, Qt::Key_Down);
        ASSERT_EQ(box->text(), before);
        for (int k = 1; k <= 21; ++k) {
            for (int col = c0; col <= c1; ++col) {
                ASSERT_EQ(rates->store().rates(k)[col], was.rates[k - 1][col]) << k << " " << col;
                ASSERT_EQ(rates->store().prices(k)[col], was.prices[k - 1][col]) << k << " " << col;
            }
        }
    }
}

// After a step of sigma the paths are those of the new sigma, so the theory line sets their mean
// beside the closed form at that sigma. Vasicek (a = 0.01, b = r0 = 0.02, T = 10):
//   P = exp(-m + v/2), m = b T + (r0 - b) B = 0.2, B = (1 - e^{-aT}) / a,
//   v = sigma^2 / a^2 (T - B - a B^2 / 2).
TEST_F(InterestLive, TheoryLineSetsTheFollowedPathsBesideTheClosedFormAtTheNewValue) {
    simulate(20);
    step(rates->Edit3, Qt::Key_Up);
    ASSERT_EQ(rates->Edit3->text(), "0.03");
    const long double a = 0.01L, T = 10, sigma = 0.03L;
    const long double B = (1 - std::exp(-a * T)) / a;
    const long double v = sigma * sigma / (a * a) * (T - B - a * B * B / 2);
    const long double closed_form = 100 * std::exp(-0.2L + v / 2);
    long double mean = 0;
    for (int k = 1; k <= 20; ++k)
        mean += discounted(rates->store().rates(k), 100, 0) / 20;
    const QString text = rates->theory_line().text();
    EXPECT_TRUE(text.contains(QStringLiteral("closed form ") + theory_number(closed_form)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("20 paths: mean ") + theory_number(mean)))
        << text.toStdString();
}

// nominal, price and lambda recompute the curves from the stored paths, which stay as they are.
TEST_F(InterestLive, PriceBoxStepsRecomputeTheCurvesFromTheStoredPaths) {
    simulate(10);
    const double s = std::sqrt(dt) * 0.1 / 0.02; // lambda 0.1 at sigma 0.02
    struct Case {
        EditBox* TInterestRateForm::*box;
        QString text; // set before the step
        int price_form;
        QString up;
        double nominal, shift; // the discounted curve expected (nominal 0: unchanged)
        double rolled_from;    // the rolled-up curve's start (0: not rolled up)
    };
    const Case cases[] = {
        {&TInterestRateForm::Edit6, "100", 1, "101", 101, 0, 0},
        {&TInterestRateForm::Edit8, "0.0", 1, "0.1", 100, s, 0},
        {&TInterestRateForm::Edit7, "50", 0, "51", 0, 0, 51},
        {&TInterestRateForm::Edit7, "50", 1, "51", 0, 0, 0}, // not read by discounted curves
    };
    for (const Case& c : cases) {
        rates->Edit6->setText(QStringLiteral("100"));
        rates->Edit8->setText(QStringLiteral("0"));
        rates->RadioGroup2->set_item_index(c.price_form); // its click recomputes the curves
        (rates->*c.box)->setText(c.text);
        const Snapshot was = snapshot();
        step(rates->*c.box, Qt::Key_Up);
        ASSERT_EQ((rates->*c.box)->text(), c.up);
        EXPECT_TRUE(recorded_errors().empty());
        for (int k = 1; k <= 10; ++k) {
            const RateRow& row = rates->store().rates(k);
            const RateRow& curve = rates->store().prices(k);
            EXPECT_EQ(writes(k), int(was.writes[k - 1]));
            if (c.rolled_from != 0) {
                // Rolled up: P(c0) is the price, P(c1) = price exp(sum_{c0 <= c < c1} dt r_c).
                EXPECT_EQ(curve[c0], c.rolled_from);
                long double sum = 0;
                for (int col = c0; col < c1; ++col)
                    sum += dt * static_cast<long double>(row[col]);
                EXPECT_NEAR(curve[c1], c.rolled_from * std::exp(sum), tolerance(curve[c1]));
            } else if (c.nominal != 0) {
                EXPECT_EQ(curve[c1], c.nominal);
                EXPECT_NEAR(curve[c0], discounted(row, c.nominal, c.shift), tolerance(curve[c0]));
            } else {
                EXPECT_EQ(curve, was.prices[k - 1]);
            }
        }
    }
}

// "calc mean" writes the mean under "Mean". A step that changes the discounted prices works it
// out again from the new curves while they are discounted, and takes it down while the curves
// on show are rolled up, for it could not be read from them.
TEST_F(InterestLive, TheMeanUnderMeanFollowsOrIsTakenDown) {
    simulate(10);
    rates->Button4->press();
    ASSERT_NE(rates->Label8->caption(), "Mean");
    rates->Edit8->setText(QStringLiteral("0.0"));
    step(rates->Edit8, Qt::Key_Up);
    const double s = std::sqrt(dt) * 0.1 / 0.02;
    long double mean = 0;
    for (int k = 1; k <= 10; ++k)
        mean += discounted(rates->store().rates(k), 100, s) / 10;
    EXPECT_NEAR(str_to_float(rates->Label8->caption()), mean, 5e-6 * mean);

    rates->RadioGroup2->click_item(0);
    step(rates->Edit6, Qt::Key_Up);
    EXPECT_EQ(rates->Label8->caption(), "Mean");
    EXPECT_TRUE(recorded_errors().empty());
}

// The count names the next run and draws nothing: no path, no random number.
TEST_F(InterestLive, CountStepOnlyNamesTheNextRun) {
    simulate(5);
    const std::uint32_t seed = random_seed();
    step(rates->Edit4, Qt::Key_Up);
    EXPECT_EQ(rates->Edit4->text(), "6");
    EXPECT_EQ(rates->Button2->caption(), "6 simulations");
    EXPECT_EQ(rates->sim_count(), 5);
    EXPECT_EQ(random_seed(), seed);
}

// A step that the curves cannot follow (sigma 0 under a shift divides by zero) says why and
// leaves every path, curve and record as it was.
TEST_F(InterestLive, AStepThePathsCannotFollowLeavesThemAsTheyWere) {
    simulate(5);
    rates->Edit8->setText(QStringLiteral("0.1"));
    rates->Edit3->setText(QStringLiteral("0.01"));
    rates->Button5->press(); // the curves of lambda 0.1, then the mean
    clear_recorded_errors();
    const Snapshot was = snapshot();
    step(rates->Edit3, Qt::Key_Down);
    ASSERT_EQ(rates->Edit3->text(), "0.00");
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0], "Floating point division by zero");
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(rates->store().rates(k), was.rates[k - 1]);
        EXPECT_EQ(rates->store().prices(k), was.prices[k - 1]);
        EXPECT_EQ(rates->store().model(k).sigma, 0.02);
    }
}

// Opening a lesson sets the boxes as a row of steps would: the stored paths follow its values on
// their own random numbers, and their curves its nominal.
TEST_F(InterestLive, ALoadedLessonMovesThePathsAsAStepWould) {
    simulate(5);
    const Snapshot was = snapshot();
    const WindowState* state = window_state(*rates);
    ASSERT_NE(state, nullptr);
    QJsonObject values = state->save();
    values[QStringLiteral("sigma")] = QStringLiteral("0.03");
    values[QStringLiteral("nominal")] = QStringLiteral("90");
    ASSERT_EQ(state->load(values), QString());
    EXPECT_TRUE(recorded_errors().empty());
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(rates->store().model(k).sigma, 0.03);
        EXPECT_EQ(writes(k), int(was.writes[k - 1]) + 1);
        EXPECT_NE(rates->store().rates(k)[c1], was.rates[k - 1][c1]);
        EXPECT_EQ(rates->store().prices(k)[c1], 90.0);
        EXPECT_NEAR(rates->store().prices(k)[c0], discounted(rates->store().rates(k), 90, 0),
                    tolerance(rates->store().prices(k)[c0]));
    }
}

} // namespace
