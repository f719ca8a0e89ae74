// The weights window: the risk-free block, the asset bands and the user definition.

#include "numeric/colour.h"
#include "platform/window_state.h"
#include "portfolio_windows.h"

#include <QApplication>
#include <QHelpEvent>
#include <QJsonObject>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const int grey_fill = rgb(70, 70, 70);
const int grey_edge = rgb(100, 100, 100);

class PieFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_recorded_errors();
        windows = std::make_unique<PortfolioWindows>();
        mean_var = windows->mean_var.get();
        form = windows->pie.get();
        form->show_form();
    }
    void TearDown() override { windows.reset(); }
    PortfolioSession& session() { return windows->session; }
    int pixels_in_row(int y, int colour) {
        int n = 0;
        for (int x = 0; x < form->client_width(); ++x)
            n += form->canvas().pixel(x, y) == colour;
        return n;
    }
    int pixels_in_column(int x, int colour) {
        int n = 0;
        for (int y = 0; y < form->client_height(); ++y)
            n += form->canvas().pixel(x, y) == colour;
        return n;
    }
    std::shared_ptr<Tportfolio> show(std::vector<double> weights) {
        auto p = std::make_shared<Tportfolio>();
        p->n_assets = static_cast<int>(weights.size()) - 1;
        for (std::size_t i = 0; i < weights.size(); ++i)
            p->weights[i] = weights[i];
        session().show(p);
        form->repaint_now();
        return p;
    }
    // Pixels in the box drawn in the colour, whole or blended over black at a glyph's edge
    // (each channel the same fraction of the colour's); faint edges are left out.
    int ink_in(const QRect& box, int colour) {
        const double c[3] = {double(red_of(colour)), double(green_of(colour)),
                             double(blue_of(colour))};
        const double top = std::max({c[0], c[1], c[2]});
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const int p = form->canvas().pixel(x, y);
                const double q[3] = {double(red_of(p)), double(green_of(p)), double(blue_of(p))};
                const double t = std::max({q[0], q[1], q[2]}) / top;
                bool same = t > 1.0 / 6;
                for (int k = 0; k < 3; ++k)
                    same = same && std::abs(q[k] - c[k] * t) <= 1.5;
                n += same;
            }
        return n;
    }
    // The band area starts 20 pixels below the 41-pixel panel and ends 20 above the bottom.
    int band_top() const { return 61; }
    int band_height() const { return form->client_height() - 81; }

    std::unique_ptr<PortfolioWindows> windows;
    TMeanVarForm* mean_var = nullptr;
    TPieForm* form = nullptr;
};

TEST_F(PieFormTest, NoPortfolioLeavesTheWindowBlack) {
    form->repaint_now();
    EXPECT_EQ(count_pixels(*form, 0), form->client_width() * form->client_height());
    EXPECT_EQ(form->Label3->caption().toStdString(), "Label3");
    EXPECT_EQ(form->Label2->caption().toStdString(), "Label2");
}

TEST_F(PieFormTest, RiskFreeBlockIsItsShareOfTheBandAreaWidth) {
    // A band area 400 pixels wide: client width 440.
    form->set_client_size(440, form->client_height());
    ASSERT_EQ(form->client_width(), 440);
    struct Case {
        double w0;
        int width; // (440 - 40) * w0, truncated
    };
    const Case cases[] = {{0.25, 100}, {0.333, 133}, {0, 0}, {1, 400}};
    const int row = band_top() + band_height() / 2;
    for (const Case& c : cases) {
        show({c.w0, 1 - c.w0});
        EXPECT_EQ(pixels_in_row(row, grey_fill) + pixels_in_row(row, grey_edge), c.width) << c.w0;
    }
    // Wholly risk-free: the block fills the band area and no band is drawn.
    show({1, 0.5, 0.5});
    EXPECT_EQ(count_pixels(*form, palette_colour(2)), 0);
    EXPECT_EQ(count_pixels(*form, palette_colour(3)), 0);
    EXPECT_EQ(pixels_in_column(20, grey_edge), band_height());
}

TEST_F(PieFormTest, BandsAreTheAssetsSharesFromTheTopDown) {
    const int H = band_height();
    // Boundaries at trunc(H * 0.5) and trunc(H * 0.8) below the band top.
    const int b1 = static_cast<int>(H * 0.5);
    const int b2 = static_cast<int>(H * 0.8);
    show({0, 0.5, 0.3, 0.2});
    const int x = form->client_width() / 2;
    EXPECT_EQ(pixels_in_column(x, rgb(0, 0, 255)), b1);
    EXPECT_EQ(pixels_in_column(x, rgb(0, 255, 0)), b2 - b1);
    EXPECT_EQ(pixels_in_column(x, rgb(255, 0, 0)), H - b2);
    EXPECT_EQ(form->canvas().pixel(x, band_top()), rgb(0, 0, 255)); // asset 1 at the top
    EXPECT_EQ(form->canvas().pixel(x, band_top() + H - 1), rgb(255, 0, 0));
    EXPECT_EQ(form->canvas().pixel(x, band_top() + H), 0);
    EXPECT_EQ(form->canvas().pixel(19, band_top()), 0);
    EXPECT_EQ(form->canvas().pixel(form->client_width() - 20, band_top()), 0);
}

TEST_F(PieFormTest, HoverGivesThePartUnderTheMouseAndItsWeight) {
    // A band area 400 wide and 320 high: x 20..419, y 61..380.
    form->set_client_size(440, 401);
    ASSERT_EQ(band_height(), 320);
    // w0 = 0.2: the block is 400 * 0.2 = 80 wide (x 20..99). Asset 1 holds 0.2 of the 0.8 at
    // risk, a quarter: rows 61 .. 61 + 80 - 1; asset 2 the rest, from row 141.
    show({0.2, 0.2, 0.6});
    struct Case {
        int X, Y;
        const char* text;
    };
    const Case cases[] = {
        {20, 61, "Risk free asset: weight 20.00 %"},
        {99, 380, "Risk free asset: weight 20.00 %"},
        {100, 61, "Asset 1: weight 20.00 % (25.00 % of the risky part)"},
        {300, 140, "Asset 1: weight 20.00 % (25.00 % of the risky part)"},
        {300, 141, "Asset 2: weight 60.00 % (75.00 % of the risky part)"},
        {19, 200, ""},
        {300, 381, ""},
        {420, 200, ""},
        {300, 50, ""}, // the legend line
    };
    for (const Case& c : cases)
        EXPECT_EQ(form->hover_text(c.X, c.Y).toStdString(), c.text) << c.X << ", " << c.Y;

    // Without a risk-free share the band's height is the weight itself: no second figure.
    // Bands 0.5, 0.3, 0.2 of 320: asset 2 from row 61 + 160, asset 3 from row 61 + 256 (or one
    // row higher, where 0.5 + 0.3 falls just short of 0.8 in binary).
    show({0, 0.5, 0.3, 0.2});
    EXPECT_EQ(form->hover_text(300, 221).toStdString(), "Asset 2: weight 30.00 %");
    EXPECT_EQ(form->hover_text(300, 317).toStdString(), "Asset 3: weight 20.00 %");

    // The tooltip at that point leads with the same line.
    const QPoint at(300, 250);
    QHelpEvent event(QEvent::ToolTip, at, form->client()->mapToGlobal(at));
    QApplication::sendEvent(form->client(), &event);
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Asset 2: weight 30.00 %\n")))
        << QToolTip::text().toStdString();
}

TEST_F(PieFormTest, LegendNamesEveryPartInItsColour) {
    show({0.1, 0.4, 0.3, 0.2});
    const auto& legend = form->legend();
    ASSERT_EQ(legend.size(), 4u);
    const char* names[] = {"Risk free", "Asset 1", "Asset 2", "Asset 3"};
    // Assets 1, 2, 3 are blue, green and red, as their bands.
    const int colours[] = {rgb(160, 160, 160), rgb(0, 0, 255), rgb(0, 255, 0), rgb(255, 0, 0)};
    for (std::size_t i = 0; i < legend.size(); ++i) {
        const auto& e = legend[i];
        EXPECT_EQ(e.text.toStdString(), names[i]);
        EXPECT_EQ(e.colour, colours[i]) << i;
        // In the strip between the panel and the chart, left to right, inside the window.
        EXPECT_GE(e.box.top(), 41) << i;
        EXPECT_LT(e.box.bottom(), band_top()) << i;
        EXPECT_LE(e.box.right(), form->client_width() - 20) << i;
        if (i > 0) {
            EXPECT_GT(e.box.left(), legend[i - 1].box.right()) << i;
        }
        EXPECT_GT(ink_in(e.box, e.colour), 10) << i;
    }

    // No risk-free share: the assets alone.
    show({0, 0.5, 0.5});
    ASSERT_EQ(form->legend().size(), 2u);
    EXPECT_EQ(form->legend()[0].text.toStdString(), "Asset 1");

    // A hundred assets cannot all be named: the numbers alone, as many as fit, an ellipsis and
    // the last one, all inside the window.
    std::vector<double> weights(101, 0.01);
    weights[0] = 0;
    show(weights);
    const auto& many = form->legend();
    ASSERT_GE(many.size(), 4u);
    EXPECT_EQ(many.front().text.toStdString(), "Assets");
    EXPECT_EQ(many[1].text.toStdString(), "1");
    EXPECT_EQ(many[many.size() - 2].text.toStdString(), "\u2026");
    EXPECT_EQ(many.back().text.toStdString(), "100");
    EXPECT_EQ(many.back().colour, palette_colour(101));
    EXPECT_LE(many.back().box.right(), form->client_width() - 20);
}

TEST_F(PieFormTest, TwoAssetDefinitionEndsAfterOnePress) {
    session().assets().add_asset(10, 5);
    session().assets().add_asset(20, 10);
    form->SpinEdit1->set_value(20);
    form->Button1->press();
    ASSERT_EQ(mean_var->portfolio_count(), 1);
    EXPECT_EQ(session().shown(), session().portfolios().ref(1));
    EXPECT_FALSE(form->Button1->isEnabled());
    EXPECT_EQ(session().entry_asset(), 1);

    const int quarter = band_top() + band_height() / 4;
    ASSERT_EQ(band_height() % 4, 0) << "the press must land exactly a quarter down";
    send_mouse_move(*form, {200, band_top() + band_height() / 2});
    EXPECT_EQ(form->Label3->caption().toStdString(), "Asset 1");
    EXPECT_EQ(form->Label2->caption().toStdString(), "50.00");
    send_mouse_press(*form, {200, quarter});

    // 0.25 of the risky 0.8, and the rest 0.75 of it.
    const Tportfolio& p = *session().shown();
    EXPECT_DOUBLE_EQ(p.weights[0], 0.2);
    EXPECT_DOUBLE_EQ(p.weights[1], 0.2);
    EXPECT_DOUBLE_EQ(p.weights[2], 0.6);
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_TRUE(form->Label3->caption().isEmpty());
    EXPECT_TRUE(form->Label2->caption().isEmpty());
    // Computed and drawn on the plane: mean 0.2*5 + 0.2*5 + 0.6*10 = 8.
    EXPECT_DOUBLE_EQ(p.mean, 8);
    const int cx = mean_var->integerx(p.sd);
    const int cy = mean_var->integery(p.mean);
    EXPECT_EQ(mean_var->canvas().pixel(cx, cy), rgb(150, 150, 150));

    // Idle again: presses and moves do nothing.
    send_mouse_press(*form, {200, band_top()});
    EXPECT_DOUBLE_EQ(p.weights[1], 0.2);
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(PieFormTest, ThreeAssetDefinitionResetsTheShareAfterEachPress) {
    for (int k = 1; k <= 3; ++k)
        session().assets().add_asset(10 * k, 5 * k);
    form->Button1->press();
    const int H = band_height();
    send_mouse_press(*form, {200, band_top() + H / 2});
    EXPECT_EQ(form->Label3->caption().toStdString(), "Asset 2");
    EXPECT_EQ(form->Label2->caption().toStdString(), "0.00");
    EXPECT_FALSE(form->Button1->isEnabled());
    send_mouse_move(*form, {200, band_top() + H / 4});
    EXPECT_EQ(form->Label2->caption().toStdString(), "-25.00"); // above the last boundary
    send_mouse_press(*form, {200, band_top() + H});
    EXPECT_TRUE(form->Button1->isEnabled());
    const Tportfolio& p = *session().shown();
    EXPECT_DOUBLE_EQ(p.weights[1], 0.5);
    EXPECT_DOUBLE_EQ(p.weights[2], 0.5);
    EXPECT_DOUBLE_EQ(p.weights[3], 0);
}

TEST_F(PieFormTest, FewerThanTwoAssetsCompleteAtOnce) {
    for (int n = 0; n <= 1; ++n) {
        if (n == 1)
            session().assets().add_asset(10, 10);
        form->SpinEdit1->set_value(30);
        form->Button1->press();
        EXPECT_TRUE(form->Button1->isEnabled()) << n;
        const Tportfolio& p = *session().shown();
        EXPECT_EQ(p.n_assets, n);
        EXPECT_DOUBLE_EQ(p.weights[0], 0.3);
        // Mean 0.3 * 5 with no asset, 0.3 * 5 + 0.7 * 10 = 8.5 with one; sd 0 or 0.7 * 10.
        EXPECT_DOUBLE_EQ(p.mean, n == 0 ? 1.5 : 8.5) << n;
        EXPECT_DOUBLE_EQ(p.sd, n == 0 ? 0 : 7) << n;
        const int cx = mean_var->integerx(p.sd);
        const int cy = mean_var->integery(p.mean);
        EXPECT_EQ(mean_var->canvas().pixel(cx, cy), rgb(150, 150, 150)) << n;
    }
}

// The colour is the plane's R, G, B boxes as they stand, set by hand or by a lesson.
TEST_F(PieFormTest, DefinedPortfolioTakesThePlanesColour) {
    mean_var->SpinEdit2->set_value(200);
    mean_var->SpinEdit3->set_value(7);
    form->Button1->press();
    EXPECT_EQ(session().shown()->colour, rgb(200, 150, 7));
    QJsonObject state = window_state(*mean_var)->save();
    state[QStringLiteral("green")] = 300; // carries into blue: 200 + 256 * 300 + 65536 * 7
    ASSERT_EQ(window_state(*mean_var)->load(state), QString());
    form->Button1->press();
    EXPECT_EQ(session().shown()->colour, 200 + 256 * 300 + 65536 * 7);
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(PieFormTest, DefinitionIsRefusedWhenTheListIsFull) {
    while (!session().portfolios().full())
        session().portfolios().append(0, 0, 0);
    session().assets().add_asset(10, 10);
    session().assets().add_asset(20, 10);
    form->Button1->press();
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0], "At most 60000 portfolios");
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_EQ(session().shown(), nullptr);
}

} // namespace
