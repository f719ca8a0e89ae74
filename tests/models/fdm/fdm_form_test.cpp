#include "models/fdm/model/fdm_session.h"
#include "models/fdm/ui/fdm_form.h"

#include "models/fdm/model/fdm_solver.h"
#include "numeric/colour.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const int yellow = rgb(255, 255, 0);
const int white = rgb(255, 255, 255);

// The window as the program creates it, its error box recording.
class FdmFormTest : public ::testing::Test {
  protected:
    // The window's session, as the program makes it for the window.
    FdmSession session;
    void SetUp() override {
        clear_recorded_errors();
        form.reset(create_form<TFDMform>(session));
    }

    // A view of time -0.02..0.28 and price 160..40: the default grid's columns then lie about
    // 70 pixels apart and its rows 21, so no label covers another node.
    void spread_view() {
        form->view_left = -0.02;
        form->view_right = 0.28;
        form->view_top = 160;
        form->view_bottom = 40;
    }

    // Whether the label at node (t, S) reads exactly `text`: the pixels from the node's column
    // to one past the label's width are compared with the same text drawn on a blank canvas,
    // black on a white box, vertically centred on the node.
    bool label_reads(double t, double S, const QString& text) {
        Canvas& c = form->canvas();
        Canvas expected(c.width(), c.height(), 0);
        expected.font.color = 0;
        expected.brush.color = white;
        const int w = expected.text_width(text);
        const int h = expected.text_height(text);
        const int x = form->integerx(t);
        const int y = form->integery(S) - h / 2;
        expected.text_out(x, y, text);
        for (int row = y; row < y + h; ++row) {
            for (int col = x; col < x + w; ++col)
                if (c.pixel(col, row) != expected.pixel(col, row))
                    return false;
            // The box ends there: the next column holds no more of it (an axis label may).
            if (c.pixel(x + w, row) == white)
                return false;
        }
        return true;
    }

    // Whether any label box starts at node (t, S).
    bool labelled(double t, double S) {
        const int x = form->integerx(t), y = form->integery(S);
        for (int col = x; col < x + 10; ++col)
            if (form->canvas().pixel(col, y) == white)
                return true;
        return false;
    }

    // The yellow boxes as connected groups of yellow pixels, each given by one of its pixels.
    std::vector<QPoint> yellow_boxes() {
        Canvas& c = form->canvas();
        std::vector<char> seen(c.width() * c.height(), 0);
        std::vector<QPoint> boxes;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                if (seen[y * c.width() + x] || c.pixel(x, y) != yellow)
                    continue;
                boxes.emplace_back(x, y);
                std::vector<QPoint> stack{{x, y}};
                seen[y * c.width() + x] = 1;
                while (!stack.empty()) {
                    const QPoint p = stack.back();
                    stack.pop_back();
                    for (QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                        const QPoint q = p + d;
                        if (q.x() < 0 || q.y() < 0 || q.x() >= c.width() || q.y() >= c.height())
                            continue;
                        if (seen[q.y() * c.width() + q.x()] || c.pixel(q.x(), q.y()) != yellow)
                            continue;
                        seen[q.y() * c.width() + q.x()] = 1;
                        stack.push_back(q);
                    }
                }
            }
        return boxes;
    }

    std::unique_ptr<TFDMform> form;
};

TEST_F(FdmFormTest, CreationSetsTheFrameViewAndControls) {
    EXPECT_EQ(form->client_width(), 846); // 854 x 625 outside
    EXPECT_EQ(form->client_height(), 591);
    EXPECT_EQ(form->frame_top, 89);
    EXPECT_EQ(form->frame_bottom, 591);
    EXPECT_EQ(form->frame_left, 0);
    EXPECT_EQ(form->frame_right, 846);
    EXPECT_EQ(form->view_top, 170);
    EXPECT_EQ(form->view_bottom, 50);
    EXPECT_EQ(form->view_left, -0.1);
    EXPECT_EQ(form->view_right, 3.5);
    EXPECT_TRUE(form->zoom_x && form->zoom_y);
    EXPECT_EQ(form->tick_spacing, 40);
    EXPECT_EQ(form->label_font_size, 0);
    EXPECT_FALSE(form->label_bold);
    EXPECT_TRUE(form->RadioGroup4->isEnabled());
    EXPECT_EQ(form->RadioGroup4->item_index(), 0);
    EXPECT_EQ(form->RadioGroup4->item(0), "Explicit finite difference");
    EXPECT_EQ(form->RadioGroup4->item(1), "Implicit finite difference");
    EXPECT_EQ(form->RadioGroup4->item(2), "Monte carlo");
    // The method's own boxes appear with their method; American exercise is offered, unchecked.
    EXPECT_TRUE(form->Edit9->isHidden());
    EXPECT_EQ(form->Edit9->text(), "1");
    EXPECT_TRUE(form->Edit10->isHidden());
    EXPECT_EQ(form->Edit10->text(), "10000");
    EXPECT_FALSE(form->CheckBox1->isHidden());
    EXPECT_TRUE(form->CheckBox1->isEnabled());
    EXPECT_FALSE(form->CheckBox1->checked());
    EXPECT_TRUE(form->Label9->isHidden());
    EXPECT_TRUE(form->Edit7->isHidden());
    EXPECT_EQ(form->Label8->caption(), "r = 0.04879");
}

TEST_F(FdmFormTest, DefaultGridSitsBetweenTimeZeroAndTheTerm) {
    form->repaint_now();
    EXPECT_TRUE(recorded_errors().empty());
    // Every yellow pixel lies within the boxes' reach of the grid: times 0..0.25, prices
    // 50..150, boxes 2 pixels each side of their centres. The axes are drawn too.
    const int left = form->integerx(0) - 2, right = form->integerx(0.25) + 2;
    const int top = form->integery(150) - 2, bottom = form->integery(50) + 2;
    int inside = 0, outside = 0;
    Canvas& c = form->canvas();
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y) == yellow)
                ++(x >= left && x <= right && y >= top && y <= bottom ? inside : outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_LT(right, form->client_width() / 4); // the left part of the initial view
    EXPECT_GT(count_pixels(*form, rgb(80, 80, 200)), 0);
}

TEST_F(FdmFormTest, EveryNodeIsABoxLabelledWithItsValue) {
    spread_view();
    form->repaint_now();
    ASSERT_TRUE(recorded_errors().empty());
    // 11 columns of 1, 3, ..., 21 nodes: 121 boxes, each at a node of the triangle.
    const std::vector<QPoint> boxes = yellow_boxes();
    EXPECT_EQ(boxes.size(), 121u);
    for (int k = 0; k <= 10; ++k)
        for (int j = -k; j <= k; ++j)
            EXPECT_EQ(
                form->canvas().pixel(form->integerx(k * 0.025) - 2, form->integery(100 + 5 * j)),
                yellow)
                << k << ", " << j;
    // Expiry payoffs max(S - 100, 0) and the root value 4.5208.
    EXPECT_TRUE(label_reads(0.25, 50, "0.00"));
    EXPECT_TRUE(label_reads(0.25, 105, "5.00"));
    EXPECT_TRUE(label_reads(0.25, 150, "50.00"));
    EXPECT_TRUE(label_reads(0, 100, "4.52"));
    EXPECT_FALSE(label_reads(0, 100, "4.5")); // the comparison sees the label's end
}

TEST_F(FdmFormTest, DisplayModesAndOptionTypesLabelTheRoot) {
    struct Case {
        int display, type;
        const char* root;
    };
    const Case cases[] = {
        {1, 0, "0.56"}, // delta of the call, 0.5621
        {2, 0, "0.04"}, // gamma, 0.04131
        {0, 1, "3.31"}, // put, 3.3092
        {0, 2, "0.62"}, // binary above K, 0.6208
        {0, 3, "0.20"}, // binary [K, L], 0.1955
    };
    spread_view();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        form->RadioGroup1->set_item_index(c.display);
        form->RadioGroup2->set_item_index(c.type);
        form->repaint_now();
        EXPECT_TRUE(recorded_errors().empty());
        EXPECT_TRUE(label_reads(0, 100, c.root));
        // The expiry column has no delta or gamma: its boxes stay unlabelled.
        EXPECT_EQ(labelled(0.25, 100), c.display == 0);
        EXPECT_EQ(form->canvas().pixel(form->integerx(0.25) - 2, form->integery(100)), yellow);
    }
}

TEST_F(FdmFormTest, DisplayChangeRepaintsAtOnce) {
    spread_view();
    form->repaint_now();
    form->RadioGroup1->click_item(1); // "Delta"
    EXPECT_TRUE(label_reads(0, 100, "0.56"));
    form->RadioGroup1->click_item(2); // "Gamma"
    EXPECT_TRUE(label_reads(0, 100, "0.04"));
    form->RadioGroup1->click_item(0);
    EXPECT_TRUE(label_reads(0, 100, "4.52"));
}

// The root's value as the solver gives it for the window's defaults with `change` applied.
template <class Change> QString root_label(Change change) {
    FdmParameters p;
    change(p);
    double root = 0;
    solve_grid(p, [&](const FdmNode& n) { root = n.value; });
    return float_to_fixed(root, 5, 2);
}

TEST_F(FdmFormTest, MethodChangeRepaintsAtOnceWithItsOwnBox) {
    spread_view();
    form->repaint_now();
    form->Edit2->set_text("1"); // dS = 1: ten times the explicit scheme's stable dt
    form->RadioGroup4->click_item(1);
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_FALSE(form->Edit9->isHidden());
    EXPECT_TRUE(form->Edit10->isHidden());
    const QString implicit = root_label([](FdmParameters& p) {
        p.dS = 1;
        p.method = FdmMethod::Implicit;
    });
    EXPECT_EQ(implicit, "4.54"); // Black-Scholes 4.599, the theta-scheme's first-order lag
    EXPECT_TRUE(label_reads(0, 100, implicit));

    // theta is read at the next repaint, as the other boxes are.
    form->Edit9->set_text("0.5");
    form->Button1->press();
    EXPECT_TRUE(label_reads(0, 100, root_label([](FdmParameters& p) {
                                p.dS = 1;
                                p.method = FdmMethod::Implicit;
                                p.theta = 0.5;
                            })));

    form->RadioGroup4->click_item(2);
    EXPECT_TRUE(form->Edit9->isHidden());
    EXPECT_FALSE(form->Edit10->isHidden());
    EXPECT_TRUE(form->CheckBox1->isHidden()); // the runs box takes its place
    EXPECT_TRUE(label_reads(0, 100, root_label([](FdmParameters& p) {
                                p.dS = 1;
                                p.method = FdmMethod::MonteCarlo;
                            })));
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(FdmFormTest, AmericanPutShowsItsExerciseRegionAndBoundaryAtOnce) {
    const int exercise = rgb(255, 64, 64), boundary = rgb(255, 160, 0);
    spread_view();
    form->RadioGroup2->click_item(1); // "Put"
    EXPECT_EQ(count_pixels(*form, exercise), 0);
    form->CheckBox1->set_checked(true);
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_GT(count_pixels(*form, exercise), 0);
    EXPECT_GT(count_pixels(*form, boundary), 0);
    // Deep in the money before expiry the put is exercised: (0.225, 75) is red, (0.225, 100)
    // is not.
    EXPECT_EQ(form->canvas().pixel(form->integerx(0.225) - 2, form->integery(75)), exercise);
    EXPECT_EQ(form->canvas().pixel(form->integerx(0.225) - 2, form->integery(100)),
              rgb(255, 255, 0));
    EXPECT_TRUE(label_reads(0, 100, root_label([](FdmParameters& p) {
                                p.type = FdmOptionType::Put;
                                p.american = true;
                            })));

    // Binaries: not offered, with the reason in the tooltip; the grid is the European one.
    form->RadioGroup2->click_item(2);
    EXPECT_FALSE(form->CheckBox1->isEnabled());
    EXPECT_TRUE(form->CheckBox1->toolTip().contains("calls and puts only"));
    EXPECT_EQ(count_pixels(*form, exercise), 0);
    EXPECT_TRUE(label_reads(0, 100, "0.62"));
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(FdmFormTest, ThetaAndRunsTextsAreChecked) {
    struct Case {
        int method;
        QString theta, runs;
        const char* message;
    };
    const Case cases[] = {
        {1, "abc", "10000", "'abc' is not a valid floating point value"},
        {1, "1.5", "10000", "\u03b8 must lie between 0 and 1"},
        {2, "1", "1e4", "'1e4' is not a valid integer value"},
        {2, "1", "1", "runs must be a whole number from 2 to 100000"},
        {2, "1", "100001", "runs must be a whole number from 2 to 100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        form->Edit9->set_text(c.theta);
        form->Edit10->set_text(c.runs);
        form->RadioGroup4->set_item_index(c.method);
        clear_recorded_errors();
        form->repaint_now();
        ASSERT_EQ(recorded_errors().size(), 1u);
        EXPECT_EQ(recorded_errors()[0], c.message);
        EXPECT_EQ(yellow_boxes().size(), 0u);
    }
    // A bad theta does not stop the other methods, which do not read it.
    form->RadioGroup4->set_item_index(0);
    clear_recorded_errors();
    form->repaint_now();
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(FdmFormTest, OptionTypeShowsTheUpperStrikeOnlyForTheRangeBinaryAndRepaints) {
    spread_view();
    form->RadioGroup2->click_item(3);
    EXPECT_FALSE(form->Label9->isHidden());
    EXPECT_FALSE(form->Edit7->isHidden());
    EXPECT_TRUE(label_reads(0, 100, "0.20"));
    form->RadioGroup2->click_item(1);
    EXPECT_TRUE(form->Label9->isHidden());
    EXPECT_TRUE(form->Edit7->isHidden());
    EXPECT_TRUE(label_reads(0, 100, "3.31"));
}

TEST_F(FdmFormTest, RefreshShowsTheContinuousRateAndRepaintsWithIt) {
    spread_view();
    form->repaint_now();
    form->Edit6->set_text("0.1");
    EXPECT_EQ(form->Label8->caption(), "r = 0.04879"); // editing alone changes nothing
    form->Button1->press();
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_EQ(form->Label8->caption(), "r = 0.09531"); // ln 1.1 = 0.0953102
    // The root shows the scheme's value at the new rate (the solver's own tests check it).
    FdmParameters p;
    p.i = 0.1;
    std::vector<FdmNode> nodes;
    solve_explicit(p, [&](const FdmNode& n) { nodes.push_back(n); });
    const QString root = float_to_fixed(nodes.back().value, 5, 2);
    EXPECT_NE(root, "4.52");
    EXPECT_TRUE(label_reads(0, 100, root));

    form->Edit6->set_text("x");
    form->Button1->press();
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0], "'x' is not a valid floating point value");
    EXPECT_EQ(form->Label8->caption(), "r = 0.09531");
}

TEST_F(FdmFormTest, FailuresDrawTheAxesAndNoFurtherThanTheFault) {
    struct Case {
        QString dt, dS, K;
        const char* message;
        int boxes; // yellow boxes drawn before the fault
    };
    const Case cases[] = {
        {"0.0024", "5", "100", "At most 100 time steps: T / dt gives 104", 0},
        {"0", "5", "100", "Floating point division by zero", 0},
        {"0.025", "5", "abc", "'abc' is not a valid floating point value", 0},
        // Every expiry node lies at S0: one box, drawn 21 times; the first delta is 0 / 0.
        {"0.025", "0", "100", "Invalid floating point operation", 1},
    };
    spread_view();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        clear_recorded_errors();
        form->Edit8->set_text(c.dt);
        form->Edit2->set_text(c.dS);
        form->Edit5->set_text(c.K);
        form->repaint_now();
        ASSERT_EQ(recorded_errors().size(), 1u);
        EXPECT_EQ(recorded_errors()[0], c.message);
        EXPECT_EQ(yellow_boxes().size(), static_cast<size_t>(c.boxes));
        EXPECT_GT(count_pixels(*form, rgb(80, 80, 200)), 0);
    }
}

TEST_F(FdmFormTest, YAxisScrollTypeZoomsOnlyThePrices) {
    form->RadioGroup3->click_item(2); // "y - axis"
    EXPECT_FALSE(form->zoom_x);
    EXPECT_TRUE(form->zoom_y);
    send_wheel(*form, QPoint(400, 300), 120);
    EXPECT_EQ(form->view_left, -0.1);
    EXPECT_EQ(form->view_right, 3.5);
    EXPECT_LT(form->view_top - form->view_bottom, 120);
}

} // namespace
