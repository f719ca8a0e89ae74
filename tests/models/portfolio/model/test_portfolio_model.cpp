// The asset table, portfolios, random weights and the two searches, without any window.

#include "models/portfolio/model/asset_table.h"
#include "models/portfolio/model/portfolio.h"
#include "models/portfolio/model/portfolio_list.h"
#include "models/portfolio/model/portfolio_search.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two assets with standard deviations 10 and 20 and the given covariance.
AssetTable two_assets(double mean1, double mean2, double cov12) {
    AssetTable t;
    t.add_asset(10, mean1);
    t.add_asset(20, mean2);
    // The table holds both halves of the symmetric matrix, so a covariance is written at [i][j]
    // and [j][i]. It has to follow the two entries, because entering an asset sets the covariances
    // of its position to 0.
    t.asset_cov[1][2] = t.asset_cov[2][1] = cov12;
    return t;
}

TEST(CalcMeanVar, MeanAndSdOfHandComputedPortfolios) {
    struct Case {
        const char* name;
        AssetTable assets;
        double rate;
        std::vector<double> weights; // weights[0] first
        double mean;
        double sd;
    };
    // Hand calculations:
    //   var = 0.25*100 + 0.25*400 + 2*0.25*cov12
    //   cov12 = 0 -> 125, sd 11.1803; cov12 = 100 (rho 0.5) -> 175, sd 13.2288;
    //   cov12 = -300 -> -25: not positive semi-definite, sd 0.
    //   0.4 * 5 + 0.6 * 10 = 8 with variance 0.36 * 100 = 36.
    //   no risky assets: mean 0.3 * 5, sd 0.
    AssetTable one;
    one.add_asset(10, 10);
    // With one asset, the mean is w0 * rate + w1 * 10, so at rate 0 the weights 0.4 and 0.6 give 6
    // instead of 8, while the sd stays 0.6 * 10 = 6: the risk-free share adds nothing to the
    // variance.
    const Case cases[] = {
        {"uncorrelated", two_assets(6, 12, 0), 5, {0, 0.5, 0.5}, 9, std::sqrt(125.0)},
        {"rho 0.5", two_assets(6, 12, 100), 5, {0, 0.5, 0.5}, 9, std::sqrt(175.0)},
        {"negative variance", two_assets(6, 12, -300), 5, {0, 0.5, 0.5}, 9, 0},
        {"risk-free mix", one, 5, {0.4, 0.6}, 8, 6},
        {"no assets", AssetTable{}, 5, {0.3}, 1.5, 0},
        {"rate 0 leaves the risky part", one, 0, {0.4, 0.6}, 6, 6},
    };
    for (const Case& c : cases) {
        Tportfolio p(1, 2, 3);
        // Position 0 is the risk-free share and not an asset, hence the minus 1: {0.4, 0.6} is one
        // asset, and {0.3} is none.
        p.n_assets = static_cast<int>(c.weights.size()) - 1;
        for (std::size_t i = 0; i < c.weights.size(); ++i)
            p.weights[i] = c.weights[i];
        calc_mean_var(p, c.assets, c.rate);
        EXPECT_NEAR(p.mean, c.mean, 1e-12) << c.name;
        EXPECT_NEAR(p.sd, c.sd, 1e-12) << c.name;
    }
    EXPECT_NEAR(std::sqrt(125.0), 11.18, 0.005);
    EXPECT_NEAR(std::sqrt(175.0), 13.23, 0.005);
}

TEST(CalcMeanVar, OverflowThrowsAndKeepsThePreviousValues) {
    AssetTable t;
    t.add_asset(1e200, 1);
    Tportfolio p;
    p.n_assets = 1;
    p.weights[1] = 1;
    // Marker values: a mean stored before the variance overflows would replace the 3, so both
    // results have to be computed before either is written.
    p.mean = 3;
    p.sd = 4;
    // variance (1e200)^2 = 1e400 is beyond the double range.
    EXPECT_THROW(calc_mean_var(p, t, 5), EOverflow);
    EXPECT_EQ(p.mean, 3);
    EXPECT_EQ(p.sd, 4);
}

TEST(Tportfolio, ColourAndCopy) {
    EXPECT_EQ(Tportfolio(255, 0, 0).colour, rgb(255, 0, 0));
    // Values beyond a byte carry into the next channel.
    EXPECT_EQ(Tportfolio(256, 0, 0).colour, 256);

    Tportfolio source(10, 20, 30);
    source.n_assets = 2;
    source.weights[0] = 0.1;
    source.weights[1] = 0.2;
    source.weights[2] = 0.7;
    source.mean = 7;
    source.sd = 8;
    Tportfolio target;
    target.weights[3] = 0.9;
    copy_portfolio(target, source);
    EXPECT_EQ(target.n_assets, 2);
    EXPECT_EQ(target.weights[0], 0.1);
    EXPECT_EQ(target.weights[1], 0.2);
    EXPECT_EQ(target.weights[2], 0.7);
    EXPECT_EQ(target.weights[3], 0.9); // above the source's n_assets: not copied
    EXPECT_EQ(target.mean, 7);
    EXPECT_EQ(target.sd, 8);
    EXPECT_EQ(target.colour, rgb(10, 20, 30));
}

TEST(RandomWeights, NonNegativeSplitsOfTheRiskyShare) {
    struct Case {
        int n;
        double w0;
    };
    // The sizes include both ends: no asset, a single one that takes the whole risky share, and
    // 100, the most an asset table holds.
    const Case cases[] = {{0, 0}, {0, 0.4}, {1, 0},    {1, 0.25},
                          {3, 0}, {3, 0.3}, {10, 0.7}, {100, 0}};
    reset_random_seed_for_tests();
    for (const Case& c : cases) {
        for (int rep = 0; rep < 20; ++rep) {
            Tportfolio p;
            // The seed is compared with the one reached by advancing the generator by the expected
            // number of draws. One draw more or fewer would change every random result that
            // follows it.
            const std::uint32_t before = random_seed();
            random_weights(p, c.n, c.w0);
            // n - 1 cut points, no draw for fewer than two assets.
            EXPECT_EQ(random_seed(), lcg_advance(before, c.n > 1 ? c.n - 1 : 0)) << c.n;
            EXPECT_EQ(p.n_assets, c.n);
            EXPECT_EQ(p.weights[0], c.w0);
            double risky = 0;
            for (int i = 1; i <= c.n; ++i) {
                EXPECT_GE(p.weights[i], 0) << c.n << " " << i;
                risky += p.weights[i];
            }
            // Without risky assets there is nothing to carry the remaining share: for n = 0 and w0
            // = 0.4 the weights add up to 0.4, not to 1.
            if (c.n > 0) {
                EXPECT_NEAR(risky, 1 - c.w0, 1e-12) << c.n;
            }
            // With no cut points the single weight is 1 - w0 itself, so exact equality holds here,
            // where the sums above need a tolerance.
            if (c.n == 1) {
                EXPECT_EQ(p.weights[1], 1 - c.w0);
            }
        }
    }
}

TEST(RandomWeights, MeanShareIsEqualAcrossAssets) {
    // A uniform split of 1 among 4 assets gives each asset an expected share 1/4 with variance
    // (n - 1) / (n^2 (n + 1)) = 3/80; over 4000 draws the standard error is about 0.0031.
    reset_random_seed_for_tests();
    const int n = 4;
    const int draws = 4000;
    // Indexed by asset position from 1, like the weights; element 0 stays unused.
    double sum[n + 1] = {};
    for (int d = 0; d < draws; ++d) {
        Tportfolio p;
        random_weights(p, n, 0);
        for (int i = 1; i <= n; ++i)
            sum[i] += p.weights[i];
    }
    // The tolerance is four standard errors, 0.0124, so each average share must lie between 0.2376
    // and 0.2624.
    for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(sum[i] / draws, 0.25, 4 * 0.0031) << i;
}

TEST(AssetTable, EntryClearsOldCovariancesAndStopsAtTheLimit) {
    AssetTable t;
    t.add_asset(10, 1);
    t.add_asset(20, 2);
    t.asset_cov[1][2] = t.asset_cov[2][1] = 50;
    // Position 2 is the last one, so nothing moves up over it and its old row could survive in the
    // table.
    t.delete_asset(2);
    // The stale row of position 2 must not come back with a new asset.
    t.add_asset(-15, 8);
    EXPECT_EQ(t.asset_cov[2][2], 225);
    EXPECT_EQ(t.asset_cov[1][2], 0);
    EXPECT_EQ(t.asset_cov[2][1], 0);
    EXPECT_EQ(t.sd(2), 15);

    while (t.asset_count < AssetTable::max_assets)
        t.add_asset(1, 1);
    // FAIL() returns from the test without throwing, so the handler below sees only what add_asset
    // throws. The count after it shows that a refused entry leaves the table as it was.
    try {
        t.add_asset(3, 3);
        FAIL() << "no error at the 101st asset";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "At most 100 assets");
    }
    EXPECT_EQ(t.asset_count, 100);
}

TEST(AssetTable, DeletionMovesLaterAssetsUpWithTheirCovariances) {
    AssetTable t;
    t.add_asset(10, 5);
    t.add_asset(20, 7);
    t.add_asset(30, 9);
    t.asset_cov[1][2] = t.asset_cov[2][1] = 12;
    t.asset_cov[1][3] = t.asset_cov[3][1] = 13;
    t.asset_cov[2][3] = t.asset_cov[3][2] = 23;
    // Asset 3 becomes asset 2 and brings its mean 9, its variance 900 and its covariance 13 with
    // asset 1. The covariances 12 and 23 belonged to the deleted asset and go with it.
    t.delete_asset(2);
    EXPECT_EQ(t.asset_count, 2);
    EXPECT_EQ(t.asset_mean[1], 5);
    EXPECT_EQ(t.asset_mean[2], 9);
    EXPECT_EQ(t.asset_cov[1][1], 100);
    EXPECT_EQ(t.asset_cov[2][2], 900);
    EXPECT_EQ(t.asset_cov[1][2], 13);
    EXPECT_EQ(t.asset_cov[2][1], 13);

    t.delete_asset(1);
    EXPECT_EQ(t.asset_count, 1);
    EXPECT_EQ(t.asset_mean[1], 9);
    EXPECT_EQ(t.asset_cov[1][1], 900);

    // Deleting from an empty table does nothing; in particular the count does not drop to -1.
    AssetTable empty;
    empty.delete_asset(1);
    EXPECT_EQ(empty.asset_count, 0);
}

TEST(AssetTable, MoveKeepsCovariances) {
    AssetTable t = two_assets(6, 12, 100);
    // The arguments are position, new sd and new mean. The covariance stays at 100 while the sd
    // doubles from 20 to 40, so the correlation with asset 1 halves, from 100 / (10 * 20) = 0.5 to
    // 100 / (10 * 40) = 0.25.
    t.move_asset(2, 40, 3);
    EXPECT_EQ(t.asset_mean[2], 3);
    EXPECT_EQ(t.asset_cov[2][2], 1600);
    EXPECT_EQ(t.asset_cov[1][2], 100);
}

TEST(PortfolioList, LimitAndSharedOwnership) {
    PortfolioList list;
    // append returns a shared pointer to the portfolio in the list, so a holder can change it in
    // place and keeps it alive once the list lets go.
    std::shared_ptr<Tportfolio> kept = list.append(1, 2, 3);
    kept->mean = 42;
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(kept->mean, 42); // still valid after leaving the list

    while (!list.full())
        list.append(0, 0, 0);
    EXPECT_EQ(list.count(), 60000);
    try {
        list.append(0, 0, 0);
        FAIL() << "no error at the 60001st portfolio";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "At most 60000 portfolios");
    }
    EXPECT_EQ(list.count(), 60000);
}

// A list with the given marks in the given order. The sd and mean are set directly, without assets
// or weights, because dominance is decided on these two numbers alone.
PortfolioList list_of(const std::vector<std::pair<double, double>>& sd_mean) {
    PortfolioList list;
    for (auto [sd, mean] : sd_mean) {
        auto p = list.append(0, 0, 0);
        p->sd = sd;
        p->mean = mean;
    }
    return list;
}

TEST(Evolve1, RemovesExactlyTheStrictlyDominated) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points; // (sd, mean)
        std::vector<std::pair<double, double>> kept;
    };
    // A portfolio goes only if another has both a higher mean and a lower sd; a tie in either
    // keeps it. In "order kept", (9, 0) falls to (1, 1) and (3, 2) to (2, 3), while (4, 4) stays
    // because its mean is the highest.
    const Case cases[] = {
        {"beaten on both", {{10, 5}, {8, 6}}, {{8, 6}}},
        {"equal sd", {{10, 5}, {10, 6}}, {{10, 5}, {10, 6}}},
        {"equal mean", {{10, 5}, {8, 5}}, {{10, 5}, {8, 5}}},
        {"order kept", {{1, 1}, {9, 0}, {2, 3}, {3, 2}, {4, 4}}, {{1, 1}, {2, 3}, {4, 4}}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        PortfolioList list = list_of(c.points);
        prune_dominated(list);
        // The sizes must agree before the loop, which uses the list's count to index kept. List
        // positions start at 1, those of kept at 0.
        ASSERT_EQ(list.count(), static_cast<int>(c.kept.size())) << c.name;
        for (int i = 1; i <= list.count(); ++i) {
            EXPECT_EQ(list[i].sd, c.kept[i - 1].first) << c.name;
            EXPECT_EQ(list[i].mean, c.kept[i - 1].second) << c.name;
        }
    }
}

TEST(Evolve1, AgreesWithComparingEveryPair) {
    // Points on a coarse grid so that equal sds and equal means are common.
    reset_random_seed_for_tests(12345);
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<std::pair<double, double>> points;
        const int n = 1 + uniform_int(60);
        for (int i = 0; i < n; ++i)
            points.emplace_back(uniform_int(8), uniform_int(8));
        PortfolioList list = list_of(points);
        // This only marks and removes nothing. The marks count from 0 in list order, so marked[i]
        // belongs to points[i], which is list[i + 1].
        const std::vector<char> marked = dominated_portfolios(list);
        for (int i = 0; i < n; ++i) {
            // The reference answer comes straight from the definition, by trying all n * n pairs
            // with both comparisons strict.
            bool beaten = false;
            for (int j = 0; j < n; ++j)
                beaten = beaten ||
                         (points[j].second > points[i].second && points[j].first < points[i].first);
            EXPECT_EQ(marked[i] != 0, beaten) << trial << " " << i;
        }
    }
}

TEST(Evolve2, StepKeepsTheBudgetAndOnlyImproves) {
    // Three assets, one portfolio with a risk-free share; many steps.
    AssetTable t;
    t.add_asset(8, 6);
    t.add_asset(15, 10);
    t.add_asset(25, 14);
    PortfolioList list;
    // p shares the portfolio held by the list, so the loop below sees each step's changes through
    // it.
    auto p = list.append(1, 2, 3);
    p->n_assets = 3;
    p->weights[0] = 0.2;
    p->weights[1] = 0.2;
    p->weights[2] = 0.3;
    p->weights[3] = 0.3;
    auto calc = [&](Tportfolio& q) { calc_mean_var(q, t, 5); };
    // The marks must be computed before the first step, since a trial is kept only if it improves
    // on the mean and sd stored in the portfolio.
    calc(*p);
    Tportfolio trial(1, 2, 3);
    reset_random_seed_for_tests();
    for (int step = 0; step < 200; ++step) {
        const double mean = p->mean;
        const double sd = p->sd;
        const std::uint32_t before = random_seed();
        evolve2_step(list, trial, calc);
        EXPECT_EQ(random_seed(), lcg_advance(before, 2)); // n_assets - 1 shifts
        // Either the trial was dropped and the mean is unchanged, or it was kept and is strictly
        // better on both marks; a gain in one at the cost of the other does not count.
        EXPECT_TRUE(p->mean == mean || (p->mean > mean && p->sd < sd));
        // Shifts move weight between risky assets only. The risk-free share keeps its exact value,
        // and the other three go on sharing 0.8, up to rounding.
        EXPECT_EQ(p->weights[0], 0.2);
        EXPECT_NEAR(p->weights[1] + p->weights[2] + p->weights[3], 0.8, 1e-12);
        EXPECT_EQ(p->colour, rgb(1, 2, 3));
    }
}

TEST(Evolve2, PortfoliosOverFewerThanTwoAssetsNeverMove) {
    AssetTable t;
    t.add_asset(10, 10);
    PortfolioList list;
    // n = 0 gives a mean of 0.5 * 5 = 2.5, and n = 1 gives 0.5 * 5 + 0.5 * 10 = 7.5. A shift needs
    // two risky weights, so neither portfolio can change, and as halves are exact in binary the
    // checks can ask for equality.
    for (int n = 0; n <= 1; ++n) {
        auto p = list.append(0, 0, 0);
        random_weights(*p, n, 0.5);
        calc_mean_var(*p, t, 5);
    }
    Tportfolio trial;
    for (int step = 0; step < 10; ++step)
        evolve2_step(list, trial, [&](Tportfolio& q) { calc_mean_var(q, t, 5); });
    EXPECT_EQ(list[1].weights[0], 0.5);
    EXPECT_EQ(list[1].mean, 2.5);
    EXPECT_EQ(list[2].weights[0], 0.5);
    EXPECT_EQ(list[2].weights[1], 0.5);
    EXPECT_EQ(list[2].mean, 7.5);
}

} // namespace
