// The mean-variance window: asset entry, deletion, moves and selection with the mouse, and the
// portfolio buttons.

#include "numeric/colour.h"
#include "numeric/random.h"
#include "portfolio_windows.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Drives the mean-variance window with synthetic mouse events, button presses and timer ticks,
// then checks the shared session, the drawn pixels and the recorded errors. Each test starts from
// freshly built windows, picks a mouse mode where it needs one, and converts model values to
// pixels before pressing. The tables and lists count from 1, with weight 0 standing for the
// risk-free share. Weights written straight into a portfolio do not update its mean and sd, so
// such tests repaint before they read or locate those values. A refused action shows up as a
// recorded message and an unchanged table or list, not as an exception.
class MeanVarFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_recorded_errors();
        reset_random_seed_for_tests();
        windows = std::make_unique<PortfolioWindows>();
        form = windows->mean_var.get();
        pie = windows->pie.get();
        form->show_form();
    }
    void TearDown() override { windows.reset(); }
    PortfolioSession& session() { return windows->session; }
    AssetTable& assets() { return session().assets(); }
    PortfolioList& portfolios() { return session().portfolios(); }
    void set_mode(int item) { form->RadioGroup1->set_item_index(item); }
    // The point is (sd, mean) rounded to whole pixels, so a value read back from it can differ
    // from the one passed in. Tests either allow half a pixel or compare with realx and realy of
    // the same pixel.
    QPoint pixel_of(double x, double y) const { return {form->integerx(x), form->integery(y)}; }
    // Entry and deletion act on the press alone, so this is enough for them; a move is completed
    // only by the release.
    void press(QPoint at) { send_mouse_press(*form, at); }
    void click(QPoint at) {
        send_mouse_press(*form, at);
        send_mouse_release(*form, at);
    }
    // A portfolio wholly in one asset, so that its mean and sd are the asset's.
    std::shared_ptr<Tportfolio> all_in(int asset) {
        auto p = portfolios().append(0, 255, 255);
        // Taken at the time of the call, so the assets must be in the table first. Only the
        // weights are set here; mean and sd wait for a later computation such as repaint_now.
        p->n_assets = form->asset_count();
        p->weights[asset] = 1;
        return p;
    }

    // Owns everything the two raw pointers below refer to, so both dangle once TearDown has reset
    // it.
    std::unique_ptr<PortfolioWindows> windows;
    TMeanVarForm* form = nullptr;
    TPieForm* pie = nullptr;
};

TEST_F(MeanVarFormTest, StartsWithTheDesignedPlaneAndControls) {
    EXPECT_EQ(form->client_width(), 886);
    // 10 below the panel, which is 73 high as designed or more where the "Mode" group grew to
    // show its four items whole.
    EXPECT_GE(form->TopPanel->height(), 73);
    EXPECT_EQ(form->frame_top, form->TopPanel->height() + 10);
    EXPECT_EQ(form->frame_left, 10);
    // 886 less a right margin of 20. With the left edge at 10 the plane is 856 pixels wide, the
    // divisor of the sd step in the next test.
    EXPECT_EQ(form->frame_right, 866);
    EXPECT_EQ(form->frame_bottom, form->client_height() - 20);
    EXPECT_EQ(form->realx(form->frame_left), -2);
    EXPECT_EQ(form->realx(form->frame_right), 50);
    // Pixel rows grow downwards while means grow upwards, so the top edge carries the largest
    // mean.
    EXPECT_EQ(form->realy(form->frame_top), 20);
    EXPECT_EQ(form->realy(form->frame_bottom), -2);
    EXPECT_EQ(form->RadioGroup1->item_index(), TMeanVarForm::MoveAsset);
    EXPECT_EQ(form->Edit1->text().toStdString(), "5");
    EXPECT_EQ(form->SpinEdit1->value(), 100);
    EXPECT_FALSE(form->Timer1->enabled());
    EXPECT_EQ(form->Timer1->interval(), 1);
    EXPECT_EQ(session().trial_portfolio().colour, rgb(1, 2, 3));
}

TEST_F(MeanVarFormTest, EnteredAssetsStoreTheVarianceAndTakeTheirPositionColours) {
    set_mode(TMeanVarForm::EnterAsset);
    // One pixel spans 52/856 of sd and 22/(CH - 103) of mean; the press lands within half of it.
    const double half_x = 52.0 / 856 / 2;
    const double half_y = 22.0 / (form->client_height() - 103) / 2;
    const struct {
        double sd, mean;
        int colour;
    } cases[] = {{15, 8, rgb(0, 0, 255)}, {30, 12, rgb(0, 255, 0)}, {5, 3, rgb(255, 0, 0)}};
    int k = 0;
    for (const auto& c : cases) {
        const QPoint at = pixel_of(c.sd, c.mean);
        press(at);
        // Positions count from 1, so the counter goes up before it is used as an index into the
        // table.
        ++k;
        ASSERT_EQ(form->asset_count(), k);
        EXPECT_NEAR(std::sqrt(assets().asset_cov[k][k]), c.sd, half_x);
        EXPECT_NEAR(assets().asset_mean[k], c.mean, half_y);
        EXPECT_EQ(form->canvas().pixel(at.x(), at.y()), c.colour) << k;
    }
    // An sd off by h puts the variance off by at most (15 + h)^2 - 225 = 2 * 15 * h + h * h. With
    // h = 0.0304 that is about 0.91.
    EXPECT_NEAR(assets().asset_cov[1][1], 225, 2 * 15 * half_x + half_x * half_x);
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(MeanVarFormTest, EntryBeyondOneHundredAssetsIsRefused) {
    // Filled through the table, so that the press below is the first entry to go through the
    // window and the only one that can report.
    for (int k = 0; k < 100; ++k)
        assets().add_asset(10, 5);
    set_mode(TMeanVarForm::EnterAsset);
    press(pixel_of(20, 10));
    EXPECT_EQ(form->asset_count(), 100);
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0], "At most 100 assets");
}

TEST_F(MeanVarFormTest, DeletePicksTheNearestAssetAndRecolours) {
    assets().add_asset(10, 5);
    assets().add_asset(20, 10);
    assets().add_asset(30, 15);
    // The matrix is kept symmetric, so both halves are written. The 60 belongs to the pair (1, 3)
    // and serves to follow asset 3 through the deletion.
    assets().asset_cov[1][3] = assets().asset_cov[3][1] = 60;
    set_mode(TMeanVarForm::DeleteAsset);
    press(pixel_of(21, 9)); // nearest to asset 2
    ASSERT_EQ(form->asset_count(), 2);
    // Deleting closes the gap: the old asset 3 is now at position 2 with its mean 15, its variance
    // 30 * 30 = 900 and its covariance 60 with asset 1.
    EXPECT_EQ(assets().asset_mean[2], 15);
    EXPECT_EQ(assets().asset_cov[2][2], 900);
    EXPECT_EQ(assets().asset_cov[1][2], 60);
    const QPoint moved = pixel_of(30, 15);
    EXPECT_EQ(form->canvas().pixel(moved.x(), moved.y()), rgb(0, 255, 0)); // position 2's colour

    // Only the count is reset; the entries stay in the arrays, so it is the count that must stop
    // the next press.
    assets().asset_count = 0;
    press(pixel_of(21, 9)); // nothing to delete
    EXPECT_EQ(form->asset_count(), 0);
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(MeanVarFormTest, NearestAssetTieGoesToTheLowerPosition) {
    // Two assets on one row 40 pixels apart (an even number, so a midpoint pixel exists), in
    // both orders.
    const int y = form->integery(10);
    for (bool first_left : {true, false}) {
        assets().asset_count = 0;
        const int left = 200;
        const int right = 240;
        const int a = first_left ? left : right;
        const int b = first_left ? right : left;
        // Going from pixel to value and back must give the same pixel, or the distances below
        // would not be the intended ones; the two assertions after this check it.
        assets().add_asset(form->realx(a), form->realy(y));
        assets().add_asset(form->realx(b), form->realy(y));
        ASSERT_EQ(form->integerx(assets().sd(1)), a);
        ASSERT_EQ(form->integerx(assets().sd(2)), b);
        // Both assets are 20 pixels away and the first one found is kept. One pixel further right
        // the distances are 21 and 19, so the right-hand asset wins whatever its position.
        EXPECT_EQ(form->close_asset(220, y), 1);
        EXPECT_EQ(form->close_asset(221, y), first_left ? 2 : 1);
        EXPECT_EQ(form->close_asset(5000, 5000), first_left ? 2 : 1); // no largest distance
    }
    assets().asset_count = 0;
    // With nothing to search the answer is still 1, which is not a valid index then. A caller has
    // to check the count itself before using the result.
    EXPECT_EQ(form->close_asset(220, y), 1);
    EXPECT_EQ(form->close_portfolio(220, y), 1);
}

TEST_F(MeanVarFormTest, MoveAssetJumpsOnReleaseOnly) {
    assets().add_asset(10, 5);
    assets().add_asset(20, 10);
    assets().asset_cov[1][2] = assets().asset_cov[2][1] = 40;
    set_mode(TMeanVarForm::MoveAsset);
    press(pixel_of(20, 10));
    EXPECT_EQ(form->moving_asset, 2);
    const QPoint to = pixel_of(35, 3);
    send_mouse_move(*form, to, Qt::LeftButton);
    EXPECT_EQ(assets().asset_mean[2], 10); // held: nothing moves
    EXPECT_EQ(assets().asset_cov[2][2], 400);
    send_mouse_release(*form, to);
    // Exact equality is right here: the stored value and the expected one both come from the same
    // whole pixel.
    EXPECT_EQ(assets().asset_mean[2], form->realy(to.y()));
    EXPECT_EQ(assets().asset_cov[2][2], form->realx(to.x()) * form->realx(to.x()));
    // The covariance is kept, not the correlation, which drops from 40 / (10 * 20) = 0.2 to about
    // 40 / (10 * 35) = 0.11.
    EXPECT_EQ(assets().asset_cov[1][2], 40);
    EXPECT_EQ(form->canvas().pixel(to.x(), to.y()), rgb(0, 255, 0));
}

TEST_F(MeanVarFormTest, SelectHandsTheNearestPortfolioToTheWeightsWindow) {
    assets().add_asset(10, 5);
    assets().add_asset(30, 15);
    auto first = all_in(1);
    auto second = all_in(2);
    form->repaint_now(); // the search uses the values of the last computation
    set_mode(TMeanVarForm::SelectAsset);
    click(pixel_of(29, 14));
    EXPECT_EQ(session().shown(), second);
    click(pixel_of(-1, -1)); // far from both, still the nearest
    EXPECT_EQ(session().shown(), first);

    portfolios().clear();
    click(pixel_of(29, 14));
    EXPECT_EQ(session().shown(), first); // an empty list changes nothing
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(MeanVarFormTest, RandomPortfoliosSplitTheBudgetInTheChosenColour) {
    assets().add_asset(10, 5);
    assets().add_asset(20, 10);
    assets().add_asset(30, 15);
    // The boxes do not run in colour order: 2 is red, 4 is green and 3 is blue.
    form->SpinEdit2->set_value(255);
    form->SpinEdit4->set_value(0);
    form->SpinEdit3->set_value(0);
    for (bool risk_free : {false, true}) {
        form->CheckBox1->set_checked(risk_free);
        for (int i = 0; i < 10; ++i) {
            form->Button1->press();
            // A new portfolio goes to the end of the list, so the count is also its index.
            const auto& p = portfolios().ref(form->portfolio_count());
            EXPECT_EQ(session().shown(), p);
            EXPECT_EQ(p->n_assets, 3);
            EXPECT_EQ(p->colour, rgb(255, 0, 0));
            if (!risk_free) {
                EXPECT_EQ(p->weights[0], 0);
            }
            double sum = 0;
            for (int k = 1; k <= 3; ++k) {
                EXPECT_GE(p->weights[k], 0);
                sum += p->weights[k];
            }
            // The risky weights share whatever the risk-free weight leaves: with weight 0 at 0.4
            // they add up to 0.6.
            EXPECT_NEAR(sum, 1 - p->weights[0], 1e-12);
            const QPoint at = pixel_of(p->sd, p->mean);
            EXPECT_EQ(form->canvas().pixel(at.x(), at.y()), rgb(255, 0, 0));
        }
    }
    // Earlier portfolios keep their colour when the spin edits change.
    form->SpinEdit2->set_value(0);
    form->Button1->press();
    EXPECT_EQ(portfolios()[1].colour, rgb(255, 0, 0));
    EXPECT_EQ(portfolios()[form->portfolio_count()].colour, rgb(0, 0, 0));
}

TEST_F(MeanVarFormTest, RandomPortfolioWithoutAssetsSitsOnTheVerticalAxis) {
    form->CheckBox1->set_checked(true);
    form->Button1->press();
    const Tportfolio& p = portfolios()[1];
    EXPECT_EQ(p.n_assets, 0);
    EXPECT_EQ(p.sd, 0);
    // The risk-free share earns the 5 from Edit1 and the rest of the budget earns nothing, so a
    // share of 0.3 would give 1.5.
    EXPECT_NEAR(p.mean, p.weights[0] * 5, 1e-15);
}

TEST_F(MeanVarFormTest, MultiplePortfoliosLeaveTheWeightsWindowAndStopAtTheLimit) {
    assets().add_asset(10, 5);
    assets().add_asset(20, 10);
    form->Button2->press();
    EXPECT_EQ(form->portfolio_count(), 100);
    EXPECT_EQ(session().shown(), nullptr);

    // Leaves room for ten. The batch of 100 then adds those ten, stops, and reports once rather
    // than once for each portfolio that did not fit.
    while (form->portfolio_count() < 59990)
        portfolios().append(0, 0, 0)->n_assets = 0;
    form->Button2->press();
    EXPECT_EQ(form->portfolio_count(), 60000);
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0], "At most 60000 portfolios");
    form->Button1->press();
    EXPECT_EQ(form->portfolio_count(), 60000);
    EXPECT_EQ(recorded_errors().size(), 2u);
}

TEST_F(MeanVarFormTest, BadRiskFreeRateStopsAtTheConversion) {
    assets().add_asset(10, 5);
    form->Edit1->set_text(QStringLiteral("5x"));
    form->Button1->press();
    ASSERT_EQ(recorded_errors().size(), 1u);
    EXPECT_EQ(recorded_errors()[0], "'5x' is not a valid floating point value");
    // The portfolio is in the list with its weights, not computed, not handed over.
    EXPECT_EQ(form->portfolio_count(), 1);
    // With a single asset and no risk-free share the whole budget falls on it.
    EXPECT_EQ(portfolios()[1].weights[1], 1);
    EXPECT_EQ(portfolios()[1].sd, 0);
    EXPECT_EQ(session().shown(), nullptr);

    // Every search tick stops at its first trial with the same message.
    assets().add_asset(20, 10);
    // The portfolio was made when there was one asset, so it is widened by hand to give the search
    // two weights to shift between.
    portfolios()[1].n_assets = 2;
    portfolios()[1].weights[1] = 0.5;
    portfolios()[1].weights[2] = 0.5;
    form->Timer1->tick();
    form->Timer1->tick();
    ASSERT_EQ(recorded_errors().size(), 3u);
    EXPECT_EQ(recorded_errors()[2], "'5x' is not a valid floating point value");
    // A trial that fails must leave the stored weights as they were.
    EXPECT_EQ(portfolios()[1].weights[1], 0.5);
}

TEST_F(MeanVarFormTest, RiskFreeRateMovesMixedPortfoliosAtRepaint) {
    assets().add_asset(10, 10);
    auto p = all_in(1);
    p->weights[0] = 0.4;
    p->weights[1] = 0.6;
    form->repaint_now();
    EXPECT_NEAR(p->mean, 8, 1e-12); // 0.4 * 5 + 0.6 * 10
    // The rate is picked up at the repaint, so an existing portfolio moves without being touched:
    // 0.4 * 0 + 0.6 * 10 = 6.
    form->Edit1->set_text(QStringLiteral("0"));
    form->repaint_now();
    EXPECT_NEAR(p->mean, 6, 1e-12);
    EXPECT_EQ(session().risk_free_rate(), 0);
}

TEST_F(MeanVarFormTest, ClearAndEvolve1KeepTheHandedOverPortfolioAlive) {
    assets().add_asset(10, 5);
    assets().add_asset(8, 6);
    assets().add_asset(10, 6);
    auto beaten = all_in(1);  // (10, 5) against (8, 6)
    auto winner = all_in(2);  // (8, 6)
    auto same_sd = all_in(3); // (10, 6): equal sd to the first, beaten by (8, 6) on sd only
    session().show(beaten);
    // A portfolio is dropped when another has both a smaller sd and a larger mean. (8, 6) beats
    // (10, 5) on both but only equals (10, 6) in mean, so two stay, in their former order.
    form->Button4->press();
    ASSERT_EQ(form->portfolio_count(), 2);
    EXPECT_EQ(portfolios().ref(1), winner);
    EXPECT_EQ(portfolios().ref(2), same_sd);
    EXPECT_EQ(beaten->mean, 5); // still valid while the weights window shows it
    // The weights window now draws a portfolio that is no longer in the list, which works only
    // because the session shares its ownership.
    pie->repaint_now();
    form->Button3->press();
    EXPECT_EQ(form->portfolio_count(), 0);
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(MeanVarFormTest, Evolve2TogglesTheTimerAndTicksImprove) {
    form->Button5->press();
    EXPECT_TRUE(form->Timer1->enabled());
    form->Button5->press();
    EXPECT_FALSE(form->Timer1->enabled());
    form->Button5->press();
    EXPECT_TRUE(form->Timer1->enabled());
    // The fourth press turns the timer off again, so the search advances only by the ticks called
    // below.
    form->Button5->press();

    assets().add_asset(8, 6);
    assets().add_asset(25, 14);
    form->Button2->press();
    std::vector<std::pair<double, double>> before;
    for (int i = 1; i <= form->portfolio_count(); ++i)
        before.emplace_back(portfolios()[i].sd, portfolios()[i].mean);
    for (int t = 0; t < 20; ++t)
        form->Timer1->tick();
    int moved = 0;
    for (int i = 1; i <= form->portfolio_count(); ++i) {
        const Tportfolio& p = portfolios()[i];
        const auto [sd, mean] = before[i - 1];
        // A portfolio either stays exactly as it was or gets better in both sd and mean; a gain in
        // one alone is not accepted. The snapshot counts from 0 and the list from 1.
        EXPECT_TRUE((p.sd == sd && p.mean == mean) || (p.sd < sd && p.mean > mean)) << i;
        moved += p.mean > mean;
    }
    // Without this a tick that did nothing would pass the check above.
    EXPECT_GT(moved, 0);
    EXPECT_TRUE(recorded_errors().empty());
}

} // namespace

namespace {

// The plot's tooltip says what every mark is and names the cross under the mouse.
TEST_F(MeanVarFormTest, TooltipNamesTheMarksAndTheCrossUnderTheMouse) {
    const QString legend = form->client()->toolTip();
    for (const char* mark :
         {"Small crosses: the assets", "1 blue, 2 green, 3 red", "Large crosses: the portfolios",
          "Rose curve: the long-only "
          "efficient frontier"})
        EXPECT_TRUE(legend.contains(QString::fromUtf8(mark))) << mark;

    assets().add_asset(15, 8);
    assets().add_asset(30, 12);
    // Wholly in asset 2 and half in each: mean 0.5 * 8 + 0.5 * 12 = 10, and with no
    // covariance sd = sqrt(0.25 * 225 + 0.25 * 900) = sqrt(281.25) = 16.77.
    auto half = portfolios().append(150, 150, 150);
    half->n_assets = 2;
    half->weights[1] = half->weights[2] = 0.5;
    // Computes the sd and mean of the new portfolio, which are needed below to find its cross.
    form->repaint_now();

    struct Case {
        QPoint at;
        const char* text;
    };
    const QPoint a2 = pixel_of(30, 12);
    const QPoint p1 = pixel_of(half->sd, half->mean);
    // The two offsets from asset 2 bracket the reach of a cross: sqrt(32) = 5.7 pixels still finds
    // it, sqrt(50) = 7.1 no longer does.
    const Case cases[] = {
        {pixel_of(15, 8), "Asset 1 (blue): mean 8.00 %, sd 15.00 %"},
        {a2 + QPoint(4, -4), "Asset 2 (green): mean 12.00 %, sd 30.00 %"}, // 5.7 pixels away
        {a2 + QPoint(5, 5), ""},                                           // 7.1 pixels away
        {p1, "Portfolio 1: mean 10.00 %, sd 16.77 %"},
        {pixel_of(45, 2), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(form->hover_text(c.at.x(), c.at.y()).toStdString(), c.text)
            << c.at.x() << ", " << c.at.y();

    // The tooltip at a cross leads with its line, then the legend.
    QHelpEvent event(QEvent::ToolTip, p1, form->client()->mapToGlobal(p1));
    // sendEvent delivers the event before it returns, so the tooltip text can be read straight
    // away.
    QApplication::sendEvent(form->client(), &event);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Portfolio 1: mean 10.00 %, sd 16.77 %\n") + legend);
}

} // namespace
