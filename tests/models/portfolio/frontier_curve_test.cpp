// The efficient frontier in the mean-variance window: drawn as a thin curve in the theory colour,
// with a theory line that says how close the portfolios come to it.
//
// Two uncorrelated assets, A (sd 10, mean 5) and B (sd 20, mean 10): the share w of B gives mean
// 5 + 5 w and variance 100 (1 - w)^2 + 400 w^2 (by hand), least at w = 0.2 (mean 6, sd 8.944),
// and the long-only frontier runs from there up to B.

#include "numeric/random.h"
#include "plot/theory_line.h"
#include "portfolio_windows.h"

#include <QAction>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

namespace {
class FrontierCurveTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clear_recorded_errors();
        reset_random_seed_for_tests();
        windows = std::make_unique<PortfolioWindows>();
        form = windows->mean_var.get();
        assets().add_asset(10, 5);
        assets().add_asset(20, 10);
    }
    void TearDown() override { windows.reset(); }
    AssetTable& assets() { return windows->session.assets(); }
    // Whether a pixel of the theory colour lies within one pixel of the world point.
    bool curve_near(double sd, double mean) {
        const int X = form->integerx(sd), Y = form->integery(mean);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (form->canvas().pixel(X + dx, Y + dy) == TheoryLine::colour())
                    return true;
        return false;
    }
    QString theory() { return form->theory_line().text(); }
    void add_portfolio(double weight_a, double weight_b) {
        auto p = windows->session.portfolios().append(150, 150, 150);
        p->n_assets = 2;
        p->weights[1] = weight_a;
        p->weights[2] = weight_b;
    }

    std::unique_ptr<PortfolioWindows> windows;
    TMeanVarForm* form = nullptr;
};
} // namespace

TEST_F(FrontierCurveTest, DrawsTheFrontierAndMeasuresThePortfolios) {
    form->repaint_now();
    // Along the frontier: w = 0.2, 0.6, 1 (by hand above).
    EXPECT_TRUE(curve_near(std::sqrt(80.0), 6));
    EXPECT_TRUE(curve_near(std::sqrt(16 + 144.0), 8));
    EXPECT_TRUE(curve_near(20, 10));
    // Not on the inefficient side below the least-variance mean, nor inside the frontier.
    EXPECT_FALSE(curve_near(std::sqrt(100 * 0.9 * 0.9 + 400 * 0.01), 5.5));
    EXPECT_FALSE(curve_near(15, 8));
    EXPECT_TRUE(theory().contains(QStringLiteral("of 2 assets: means 6 to 10 %")))
        << theory().toStdString();
    EXPECT_TRUE(theory().contains(QStringLiteral("no portfolio"))) << theory().toStdString();

    // Half in each lies on the frontier (mean 7.5); all in A (mean 5) lies below its range of
    // means and is not measured. So the nearest gap is that of the mix: 0.
    add_portfolio(0.5, 0.5);
    add_portfolio(1, 0);
    form->repaint_now();
    const auto match =
        QRegularExpression(QStringLiteral("nearest portfolio (\\S+) % of sd")).match(theory());
    ASSERT_TRUE(match.hasMatch()) << theory().toStdString();
    EXPECT_LT(match.captured(1).toDouble(), 0.01);
    EXPECT_EQ(form->client()->accessibleDescription(), theory());
    EXPECT_TRUE(recorded_errors().empty());
}

TEST_F(FrontierCurveTest, TheRiskFreeAssetJoinsIt) {
    // With the risk-free asset at 5 % (sd 0): the frontier starts at (0, 5).
    form->CheckBox1->set_checked(true);
    form->repaint_now();
    EXPECT_TRUE(curve_near(0, 5));
    EXPECT_TRUE(theory().contains(QStringLiteral("risk-free asset at 5 %")))
        << theory().toStdString();
}

TEST_F(FrontierCurveTest, CtrlTHidesItAndABadMatrixIsSaid) {
    form->theory_line().toggle_action()->trigger();
    EXPECT_EQ(count_pixels(*form, TheoryLine::colour()), 0);
    form->theory_line().toggle_action()->trigger();
    EXPECT_GT(count_pixels(*form, TheoryLine::colour()), 100);

    // A covariance of 300 between sds 10 and 20 is a correlation of 1.5.
    assets().asset_cov[1][2] = assets().asset_cov[2][1] = 300;
    form->repaint_now();
    EXPECT_TRUE(recorded_errors().empty());
    EXPECT_TRUE(theory().contains(QStringLiteral("none ("))) << theory().toStdString();
    EXPECT_FALSE(curve_near(20, 10));
}

// The frontier and its line follow every change of the table at once: a new asset entered with
// the mouse, and correlations set in the correlation window, with no zoom or resize between.
TEST_F(FrontierCurveTest, FollowsNewAssetsAndCorrelationsAtOnce) {
    TCorrelationForm* corr = windows->corr.get();
    form->repaint_now();
    EXPECT_TRUE(theory().contains(QStringLiteral("of 2 assets"))) << theory().toStdString();

    // A third asset C near (sd 10, mean 12) has the highest mean, so the frontier ends at C.
    form->RadioGroup1->set_item_index(TMeanVarForm::EnterAsset);
    send_mouse_press(*form, QPoint(form->integerx(10), form->integery(12)));
    EXPECT_TRUE(theory().contains(QStringLiteral("of 3 assets"))) << theory().toStdString();
    EXPECT_TRUE(curve_near(assets().sd(3), assets().asset_mean[3]));

    // With C exactly at (10, 12), all uncorrelated, the least-variance portfolio weighs each
    // asset by 1 / variance: mean (5/100 + 10/400 + 12/100) / (1/100 + 1/400 + 1/100) = 8.6667.
    // With every correlation 0.9, the unconstrained least-variance portfolio would sell B short;
    // long only it is A and C half each (equal sds), mean 8.5.
    assets().asset_mean[3] = 12;
    assets().asset_cov[3][3] = 100;
    form->repaint_now();
    const auto first_mean = [this] {
        const auto m = QRegularExpression(QStringLiteral("means (\\S+) to")).match(theory());
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    EXPECT_NEAR(first_mean(), 8.6667, 1e-3) << theory().toStdString();
    corr->Edit1->set_text(QStringLiteral("0.9"));
    corr->Button2->press();
    EXPECT_NEAR(first_mean(), 8.5, 1e-3) << theory().toStdString();
    EXPECT_TRUE(curve_near(std::sqrt(95.0), 8.5)); // 25 + 25 + 2 * 0.9 * 25 = 95
    EXPECT_TRUE(recorded_errors().empty());
}
