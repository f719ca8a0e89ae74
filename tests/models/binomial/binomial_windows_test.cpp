#include "models/binomial/model/binomial_session.h"
#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"

#include "numeric/colour.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The binomial window with its node labels recorded as they are drawn.
class RecordingBinomialForm : public TBinomialForm {
  public:
    using TBinomialForm::TBinomialForm;
    std::vector<std::string> labels;

  protected:
    void draw_node_label(int x, int y, const QString& text) override {
        labels.push_back(text.toStdString());
        TBinomialForm::draw_node_label(x, y, text);
    }
};

const int grey = rgb(120, 120, 120);
const int white = rgb(255, 255, 255);
const int green = rgb(0, 150, 0);
const int yellow = rgb(255, 255, 0);
const int growth_red = rgb(150, 0, 0);
const int strike_blue = rgb(100, 100, 255);

// Both windows, wired as the program wires them.
class BinomialWindows : public ::testing::Test {
  protected:
    // One session shared by the windows, as the program shares it.
    BinomialSession session;
    void SetUp() override {
        clear_recorded_errors();
        form = create_form<RecordingBinomialForm>(session);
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

    // Repaints the binomial window and returns the labels of that paint.
    std::vector<std::string> paint() {
        form->labels.clear();
        form->repaint_now();
        return form->labels;
    }

    int pixel_at(double t, double S) {
        return form->canvas().pixel(form->integerx(t), form->integery(S));
    }

    // Pixels of `colour` within the 5 x 5 square about a world point.
    int count_near(TAbstractForm& f, double x, double y, int colour) {
        int count = 0;
        const int X = f.integerx(x);
        const int Y = f.integery(y);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                count += f.canvas().pixel(X + dx, Y + dy) == colour;
        return count;
    }

    RecordingBinomialForm* form = nullptr;
    TDistributionForm* dist = nullptr;
};

// The default lattice: nodes at t = 2 (127.69, 105.09, 86.49), t = 1 (113, 93), t = 0 (100).
struct NodePoint {
    double t, S;
};
const NodePoint default_nodes[] = {{2, 127.69}, {2, 105.09}, {2, 86.49},
                                   {1, 113},    {1, 93},     {0, 100}};

} // namespace

TEST_F(BinomialWindows, FirstPaintDrawsBoxesBranchesCurveAndStrikeWithoutLabels) {
    EXPECT_TRUE(paint().empty());
    // A box outlined in white at every node; the branches drawn to a node afterwards cross its
    // grey inside, so only the root, drawn last, keeps its whole 2 x 2 grey inside.
    for (const NodePoint& n : default_nodes)
        EXPECT_GE(count_near(*form, n.t, n.S, white), 4) << n.t << "," << n.S;
    EXPECT_EQ(count_near(*form, 0, 100, grey), 4);
    // Branches halfway between the root and its successors.
    EXPECT_EQ(pixel_at(0.5, 106.5), green);
    EXPECT_EQ(pixel_at(0.5, 96.5), green);
    // The growth curve 100 e^(0.05 t) through (1, 105.127) and (2, 110.517); the strike at 100.
    EXPECT_EQ(pixel_at(1, 100 * std::exp(0.05)), growth_red);
    EXPECT_EQ(pixel_at(2, 100 * std::exp(0.1)), growth_red);
    // Its last segment runs on past T to (3, 116.183): at t = 2.2 it is 1/5 of the way there.
    EXPECT_EQ(
        pixel_at(2.2, 100 * std::exp(0.1) + 0.2 * (100 * std::exp(0.15) - 100 * std::exp(0.1))),
        growth_red);
    EXPECT_EQ(pixel_at(1.5, 100), strike_blue);
    EXPECT_EQ(count_pixels(*form, yellow), 0);
    EXPECT_TRUE(form->Label10->isHidden());
    EXPECT_TRUE(form->Label11->isHidden());
    EXPECT_TRUE(recorded_errors().empty());
}

// Labels in visiting order: expiry first, highest price first.
TEST_F(BinomialWindows, NodeLabelsFollowTheDisplayMode) {
    struct Case {
        int mode;
        int option;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        // Share prices to one decimal.
        {0, -1, {"127.7", "105.1", "86.5", "113.0", "93.0", "100.0"}},
        // Call: payoffs 27.69, 5.09, 0; V(1, .) = 17.877, 2.936; price 11.410.
        {1, 0, {"27.690", "5.090", "0.000", "17.877", "2.936", "11.410"}},
        // No option chosen: nothing to value.
        {1, -1, {"0.000", "0.000", "0.000", "0.000", "0.000", "0.000"}},
        {2, -1, {"0.000", "0.000", "0.000", "0.000", "0.000", "0.000"}},
        // Call hedge: 1, 1, 0 at expiry; (27.69 - 5.09) / (127.69 - 105.09) = 1 and
        // (5.09 - 0) / (105.09 - 86.49) = 0.274 one step back; 0.747 at the root.
        {2, 0, {"1.000", "1.000", "0.000", "1.000", "0.274", "0.747"}},
        // P: 1/4, 1/2, 1/4; 1/2, 1/2; 1.
        {3, -1, {"0.250", "0.500", "0.250", "0.500", "0.500", "1.000"}},
        // Q with q = 0.606355.
        {4, -1, {"0.368", "0.477", "0.155", "0.606", "0.394", "1.000"}},
        // dQ/dP = Q / P: 1.470668, 0.954754, 0.619824; 2q, 2(1 - q).
        {5, -1, {"1.471", "0.955", "0.620", "1.213", "0.787", "1.000"}},
    };
    for (const Case& c : cases) {
        form->RadioGroup2->set_item_index(c.option);
        form->RadioGroup1->set_item_index(c.mode);
        EXPECT_EQ(paint(), c.labels) << "mode " << c.mode << " option " << c.option;
    }
    EXPECT_GT(count_pixels(*form, yellow), 0);
    EXPECT_TRUE(recorded_errors().empty());
}

// The terminal statistics: under P mean 106.09, sd 14.6007; under Q the forward
// 100 e^0.1 = 110.517092, sd 14.558325. "dQ/dP" keeps the texts of the last statistic.
TEST_F(BinomialWindows, MeasureModesWriteTheTerminalStatistics) {
    form->RadioGroup1->set_item_index(3);
    EXPECT_FALSE(form->Label10->isHidden());
    EXPECT_EQ(form->Label10->caption(), "mean = 106.0900");
    EXPECT_EQ(form->Label11->caption(), "sd = 14.6007");
    form->RadioGroup1->set_item_index(5);
    EXPECT_FALSE(form->Label10->isHidden());
    EXPECT_EQ(form->Label10->caption(), "mean = 106.0900");
    EXPECT_EQ(form->Label11->caption(), "sd = 14.6007");
    form->RadioGroup1->set_item_index(4);
    EXPECT_EQ(form->Label10->caption(), "mean = 110.5170");
    EXPECT_EQ(form->Label11->caption(), "sd = 14.5583");
    form->RadioGroup1->set_item_index(0);
    EXPECT_TRUE(form->Label10->isHidden());
    EXPECT_TRUE(form->Label11->isHidden());
}

TEST_F(BinomialWindows, OnlyTheBandBinaryShowsItsUpperStrike) {
    EXPECT_TRUE(form->Label9->isHidden());
    EXPECT_TRUE(form->Edit7->isHidden());
    form->RadioGroup2->set_item_index(3);
    EXPECT_FALSE(form->Label9->isHidden());
    EXPECT_FALSE(form->Edit7->isHidden());
    EXPECT_EQ(form->Label9->caption(), "K2");
    form->RadioGroup2->set_item_index(0);
    EXPECT_TRUE(form->Label9->isHidden());
    EXPECT_TRUE(form->Edit7->isHidden());
}

// u = e^(s sqrt(dt) + m dt), d = e^(m dt - s sqrt(dt)): with dt = 1, e^0.28 and e^-0.12.
TEST_F(BinomialWindows, CalcUdWritesTheCalibratedFactors) {
    form->Button2->press();
    EXPECT_EQ(form->Edit2->text(), "1.323130");
    EXPECT_EQ(form->Edit3->text(), "0.886920");
    // A bad drift leaves both factors alone.
    form->Edit8->set_text("x");
    form->Edit2->set_text("1.13");
    form->Button2->press();
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0], "'x' is not a valid floating point value");
    EXPECT_EQ(form->Edit2->text(), "1.13");
}

// With "Auto adjust" a new step count recalibrates u and d (dt = 2/3) and draws with them.
TEST_F(BinomialWindows, AutoAdjustRecalibratesOnAStepChange) {
    form->RadioGroup1->set_item_index(0);
    form->CheckBox2->set_checked(true);
    form->labels.clear();
    form->SpinEdit1->set_value(3);
    const double dt = 2.0 / 3;
    const double u = std::exp(0.08 * dt + 0.2 * std::sqrt(dt));
    const double d = std::exp(0.08 * dt - 0.2 * std::sqrt(dt));
    EXPECT_NEAR(str_to_float(form->Edit2->text()), u, 5e-7);
    EXPECT_NEAR(str_to_float(form->Edit3->text()), d, 5e-7);
    ASSERT_EQ(form->labels.size(), 10u);
    const double u6 = str_to_float(form->Edit2->text());
    EXPECT_EQ(form->labels[0], float_to_fixed(100 * u6 * u6 * u6, 5, 1).toStdString());
    // The distribution window was repainted with the new lattice: four terminal points.
    EXPECT_NEAR(session.terminal().price[0], 100 * u6 * u6 * u6, 1e-9);
    EXPECT_EQ(dist->max_x, session.terminal().price[0]);
}

TEST_F(BinomialWindows, XAxisScrollZoomsOnlyTime) {
    form->RadioGroup3->set_item_index(1);
    const double top = form->view_top, bottom = form->view_bottom;
    const double left = form->view_left, right = form->view_right;
    send_wheel(*form, QPoint(400, 250), 120);
    EXPECT_EQ(form->view_top, top);
    EXPECT_EQ(form->view_bottom, bottom);
    EXPECT_LT(form->view_right - form->view_left, right - left);
}

// Faults stop the paint at the failing step; the next good paint draws everything again.
TEST_F(BinomialWindows, BadParametersReportAndThePaintStops) {
    struct Case {
        int edit; // 1 T, 2 u, 4 S0
        const char* text;
        const char* error;
        int strike_drawn; // 1 drawn, 0 not drawn, -1 either way
    };
    const Case cases[] = {
        {2, "0.93", "Floating point division by zero", 0}, // u = d: no q
        {4, "abc", "'abc' is not a valid floating point value", 0},
        {1, "0", nullptr, -1}, // an empty lattice; the strike line has no length
        {1, "-1", nullptr, 1}, // an empty lattice: only the strike line
    };
    form->RadioGroup1->set_item_index(3);
    for (const Case& c : cases) {
        EditBox* edit = c.edit == 1 ? form->Edit1 : c.edit == 2 ? form->Edit2 : form->Edit4;
        const QString old = edit->text();
        edit->set_text(c.text);
        clear_recorded_errors();
        EXPECT_TRUE(paint().empty()) << c.text;
        if (c.error) {
            ASSERT_EQ(recorded_errors().size(), 1u) << c.text;
            EXPECT_EQ(recorded_errors()[0], c.error);
        } else {
            EXPECT_TRUE(recorded_errors().empty());
        }
        EXPECT_EQ(count_pixels(*form, grey), 0) << c.text;
        EXPECT_EQ(count_pixels(*form, growth_red), 0) << c.text;
        if (c.strike_drawn >= 0) {
            EXPECT_EQ(count_pixels(*form, strike_blue) > 0, c.strike_drawn == 1) << c.text;
        }
        edit->set_text(old);
    }
    // T <= 0 leaves nothing to summarise.
    EXPECT_EQ(form->Label10->caption(), "mean = \u2013");
    EXPECT_EQ(form->Label11->caption(), "sd = \u2013");
    clear_recorded_errors();
    EXPECT_EQ(paint().size(), 6u);
    EXPECT_TRUE(recorded_errors().empty());
}

// The distribution window after the binomial window has been painted with its defaults.
TEST_F(BinomialWindows, DistributionShowsTheTerminalPointsAndMeans) {
    form->Button1->press(); // "Refresh": binomial window, then the distribution window
    EXPECT_EQ(dist->Label1->caption(), "Mean P = 106.09000");
    EXPECT_EQ(dist->Label2->caption(), "Mean Q = 110.51700");
    const double S[3] = {127.69, 105.09, 86.49};
    const double P[3] = {0.25, 0.5, 0.25};
    const double Q[3] = {0.367667, 0.477377, 0.154956};
    auto at = [&](double x, double y) {
        return dist->canvas().pixel(dist->integerx(x), dist->integery(y));
    };
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(at(S[j], P[j]), rgb(180, 180, 180)) << j;
        EXPECT_EQ(at(S[j], Q[j]), rgb(255, 60, 60)) << j;
    }

    // Fit: probability -0.1 * 0.5 .. 1.1 * 0.5; price 86.49 - 4.12 .. 127.69 + 4.12.
    dist->Button1->press();
    EXPECT_NEAR(dist->view_bottom, -0.05, 1e-12);
    EXPECT_NEAR(dist->view_top, 0.55, 1e-12);
    EXPECT_NEAR(dist->view_left, 82.37, 1e-9);
    EXPECT_NEAR(dist->view_right, 131.81, 1e-9);

    // Of the log price: ln 100 + ln 1.13 + ln 0.93 under P; q ln 1.13 + (1 - q) ln 0.93 per
    // step under Q.
    dist->CheckBox1->set_checked(true);
    dist->repaint_now();
    EXPECT_EQ(dist->Label1->caption(), "Mean P = 4.65482");
    EXPECT_EQ(dist->Label2->caption(), "Mean Q = 4.69625");
    EXPECT_NEAR(dist->max_x, std::log(127.69), 1e-12); // 4.849605
    EXPECT_NEAR(dist->min_x, std::log(86.49), 1e-12);  // 4.460029
    EXPECT_TRUE(recorded_errors().empty());
}

// Only positions 0..n are drawn; a longer earlier lattice leaves its extra point unseen.
TEST_F(BinomialWindows, DistributionDrawsOnlyTheCurrentStepCount) {
    form->SpinEdit1->set_value(3);
    const double top3 = session.terminal().price[0]; // 100 * 1.13^3 = 144.2897
    EXPECT_NEAR(top3, 144.2897, 1e-4);
    form->SpinEdit1->set_value(2);
    EXPECT_NEAR(session.terminal().price[3], 100 * std::pow(0.93, 3), 1e-10); // kept from n = 3
    EXPECT_NEAR(dist->max_x, 127.69, 1e-10);
    EXPECT_NEAR(dist->min_x, 86.49, 1e-10);
    const int X = dist->integerx(100 * std::pow(0.93, 3));
    const int Y = dist->integery(0.125);
    EXPECT_EQ(dist->canvas().pixel(X, Y), 0);
}

// The distribution reads as many positions as the n box says, also when the lattice could not be
// drawn for it: with a bad T the step to n = 3 leaves the column of n = 2 and a fourth position
// never written (price 0).
TEST_F(BinomialWindows, DistributionFollowsTheStepCountWhenTheLatticeFails) {
    form->Button1->press();
    form->Edit1->set_text("x");
    form->SpinEdit1->set_value(3);
    EXPECT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(dist->min_x, 0);
    EXPECT_NEAR(dist->max_x, 127.69, 1e-10);
}

// Before any evaluation the tables are empty: no means and no points, and no fault even
// with "Logarithmic" (the prices are all 0) or "Fit axes to graph".
TEST_F(BinomialWindows, DistributionBeforeAnyEvaluation) {
    dist->CheckBox1->set_checked(true);
    const double left = dist->view_left, top = dist->view_top;
    dist->Button1->press();
    EXPECT_EQ(dist->Label1->caption(), "Mean P = \u2013");
    EXPECT_EQ(dist->Label2->caption(), "Mean Q = \u2013");
    EXPECT_EQ(count_pixels(*dist, rgb(180, 180, 180)), 0);
    EXPECT_EQ(count_pixels(*dist, rgb(255, 60, 60)), 0);
    EXPECT_EQ(dist->view_left, left);
    EXPECT_EQ(dist->view_top, top);
    EXPECT_TRUE(recorded_errors().empty());
}

// "American" sits in free space on the panel: inside it and clear of every other control,
// hidden ones ("K2" and its box) included. It starts unchecked.
TEST_F(BinomialWindows, AmericanCheckBoxSitsClearOfTheOtherControls) {
    CheckBox* american = form->CheckBox3;
    EXPECT_EQ(american->caption(), "American");
    EXPECT_FALSE(american->checked());
    EXPECT_FALSE(american->toolTip().isEmpty());
    ASSERT_EQ(american->parentWidget(), form->TopPanel);
    EXPECT_TRUE(form->TopPanel->rect().contains(american->geometry()));
    for (QObject* child : form->TopPanel->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w == nullptr || w == american)
            continue;
        EXPECT_FALSE(w->geometry().intersects(american->geometry()))
            << w->metaObject()->className() << " at " << w->x() << "," << w->y();
    }
}

// The American put at the defaults exercises at the down node at t = 1 (100 - 93 = 7 against
// 5.059 for holding on): that node is drawn as a cyan square, the values and hedge ratios
// follow the American values, and the probabilities and the distribution window do not move.
TEST_F(BinomialWindows, AmericanPutMarksItsExerciseNodeAndFollowsInTheLabels) {
    const int cyan = TBinomialForm::exercise_colour();
    form->RadioGroup2->set_item_index(1);
    form->Button1->press();
    const double terminal_q[3] = {session.terminal().q[0], session.terminal().q[1],
                                  session.terminal().q[2]};
    EXPECT_EQ(count_pixels(*form, cyan), 0);

    form->CheckBox3->set_checked(true); // repaints at once
    // No labels: the whole 9 x 9 square shows, centred on (1, 93).
    EXPECT_EQ(count_pixels(*form, cyan), 81);
    EXPECT_EQ(count_near(*form, 1, 93, cyan), 25);

    struct Case {
        int mode;
        std::vector<std::string> labels;
    };
    // Values: 0, 0, 13.51 at expiry; 0 and max(5.059, 7) = 7; e^-0.05 (1 - q) 7 = 2.621.
    // Hedges: 0, 0, -1; 0 and (0 - 13.51) / 18.6 = -0.726; (0 - 7) / (113 - 93) = -0.35.
    const Case cases[] = {
        {1, {"0.000", "0.000", "13.510", "0.000", "7.000", "2.621"}},
        {2, {"0.000", "0.000", "-1.000", "0.000", "-0.726", "-0.350"}},
        {3, {"0.250", "0.500", "0.250", "0.500", "0.500", "1.000"}},
        {4, {"0.368", "0.477", "0.155", "0.606", "0.394", "1.000"}},
    };
    for (const Case& c : cases) {
        form->labels.clear();
        form->RadioGroup1->set_item_index(c.mode);
        EXPECT_EQ(form->labels, c.labels) << "mode " << c.mode;
        // The label starts at the node and covers the square's right part; its left part shows.
        EXPECT_NE(pixel_at(1, 93), cyan);
        EXPECT_EQ(form->canvas().pixel(form->integerx(1) - 2, form->integery(93)), cyan);
    }
    form->Button1->press();
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(session.terminal().q[j], terminal_q[j]) << j;

    // A call on a share without dividends is never exercised early.
    form->RadioGroup2->set_item_index(0);
    EXPECT_EQ(count_pixels(*form, cyan), 0);
    EXPECT_TRUE(recorded_errors().empty());
}

// Every radio group and check box that changes the picture repaints at once: after the change
// the window shows what a fresh repaint shows, and that differs from before. "Auto adjust"
// only arms the next step change and leaves the picture alone. ("Scroll type" sets the zoom
// axes only.)
TEST_F(BinomialWindows, PictureChangingControlsRepaintAtOnce) {
    form->Button1->press(); // both windows painted once
    struct Case {
        const char* name;
        TAbstractForm* window;
        std::function<void()> change;
        bool changes_picture;
    };
    const Case cases[] = {
        {"Display", form, [&] { form->RadioGroup1->set_item_index(1); }, true},
        {"Option type", form, [&] { form->RadioGroup2->set_item_index(1); }, true},
        {"American", form, [&] { form->CheckBox3->set_checked(true); }, true},
        {"log scale", form, [&] { form->CheckBox1->set_checked(true); }, true},
        {"Auto adjust", form, [&] { form->CheckBox2->set_checked(true); }, false},
        {"Logarithmic", dist, [&] { dist->CheckBox1->set_checked(true); }, true},
    };
    for (const Case& c : cases) {
        const QImage before = c.window->canvas().image();
        c.change();
        const QImage after = c.window->canvas().image();
        c.window->repaint_now();
        EXPECT_TRUE(after == c.window->canvas().image()) << c.name;
        EXPECT_EQ(after != before, c.changes_picture) << c.name;
    }
    EXPECT_TRUE(recorded_errors().empty());
}

// Node labels are written in 12-point bold; the axes keep their own face, so a repaint after a
// labelled paint (here "Calc u,d" and "Refresh" and back) draws the very same picture.
TEST_F(BinomialWindows, AxesKeepTheirFaceAfterLabelledPaints) {
    form->RadioGroup1->set_item_index(0);
    const QImage first = form->canvas().image();
    form->Button2->press();
    form->Button1->press();
    form->Edit2->set_text("1.13");
    form->Edit3->set_text("0.93");
    form->Button1->press();
    EXPECT_TRUE(form->canvas().image() == first);
    // The axes' face is also the one they have before any label was drawn.
    form->RadioGroup1->set_item_index(-1);
    const QImage unlabelled = form->canvas().image();
    BinomialSession fresh_session;
    const std::unique_ptr<TBinomialForm> fresh(create_form<TBinomialForm>(fresh_session));
    fresh->repaint_now();
    EXPECT_TRUE(fresh->canvas().image() == unlabelled);
}
