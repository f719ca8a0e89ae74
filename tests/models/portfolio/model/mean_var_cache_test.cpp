// The kept means and standard deviations of a portfolio list: after any change of the inputs,
// every portfolio holds the very bits calc_mean_var gives, and a step of the rate computes only
// what the rate moves.

#include "models/portfolio/model/mean_var_cache.h"
#include "models/portfolio/model/portfolio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Three assets (sd 10, 20, 30; means 6, 10, 14; correlation 0.3) and six portfolios: 1-3 fully
// invested, 4-5 with 30 % in the risk-free asset, 6 with nothing at all (its mean is a zero
// whose sign follows the rate's).
struct Fixture {
    AssetTable assets;
    PortfolioList list;
    double rate = 5;
    Fixture() {
        assets.add_asset(10, 6);
        assets.add_asset(20, 10);
        assets.add_asset(30, 14);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                if (i != j)
                    assets.asset_cov[i][j] = 0.3 * assets.sd(i) * assets.sd(j);
        const std::vector<std::vector<double>> weights = {{0, 0.2, 0.3, 0.5}, {0, 1, 0, 0},
                                                          {0, 0.6, 0.1, 0.3}, {0.3, 0.2, 0.2, 0.3},
                                                          {0.3, 0.7, 0, 0},   {0}};
        for (const auto& w : weights) {
            auto p = list.append(150, 150, 150);
            p->n_assets = static_cast<int>(w.size()) - 1;
            for (std::size_t i = 0; i < w.size(); ++i)
                p->weights[i] = w[i];
        }
    }
    // Every portfolio as calc_mean_var leaves it, bit for bit.
    void expect_computed(const char* name) const {
        for (int i = 1; i <= list.count(); ++i) {
            Tportfolio fresh = list[i];
            calc_mean_var(fresh, assets, rate);
            EXPECT_TRUE(same_bits(list[i].mean, fresh.mean))
                << name << ": portfolio " << i << " mean " << list[i].mean << " vs " << fresh.mean;
            EXPECT_TRUE(same_bits(list[i].sd, fresh.sd)) << name << ": portfolio " << i;
        }
    }
};

TEST(MeanVarCache, EveryChangeGivesTheFreshResultAndARateStepComputesOnlyItsMeans) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
        int computed; // how many portfolios the update must compute; -1: not checked
    };
    const Case cases[] = {
        {"nothing changed", [](Fixture&) {}, 0},
        // Only 4 and 5 hold the risk-free asset; w0 = 0 times a rate of the same sign is the
        // same zero.
        {"rate 5 to 6", [](Fixture& f) { f.rate = 6; }, 2},
        // 0 x (-5) = -0: the empty portfolio's mean changes sign, so every mean is computed.
        {"rate 5 to -5", [](Fixture& f) { f.rate = -5; }, 6},
        {"one weight",
         [](Fixture& f) {
             f.list[2].weights[1] = 0.75;
             f.list[2].weights[3] = 0.25;
         },
         1},
        {"a risk-free weight", [](Fixture& f) { f.list[1].weights[0] = 0.1; }, 1},
        {"an asset count of a portfolio", [](Fixture& f) { f.list[3].n_assets = 2; }, 1},
        {"a covariance",
         [](Fixture& f) { f.assets.asset_cov[1][3] = f.assets.asset_cov[3][1] = 0; }, -1},
        // A portfolio pairs weight 3 with position 3 even after the count fell below it.
        {"an asset beyond the count",
         [](Fixture& f) {
             f.assets.asset_count = 2;
             f.assets.asset_mean[3] = 20;
         },
         -1},
        // New objects with the same weights and no results of their own yet.
        {"the list made again",
         [](Fixture& f) {
             PortfolioList again;
             for (int i = 1; i <= f.list.count(); ++i) {
                 auto p = again.append(1, 2, 3);
                 *p = f.list[i];
                 p->mean = p->sd = 0;
             }
             f.list = again;
         },
         0},
        {"one removed from the middle",
         [](Fixture& f) {
             f.list.remove_marked({0, 0, 1, 0, 0, 0});
         },
         -1},
    };
    for (const Case& c : cases) {
        Fixture f;
        MeanVarCache cache;
        cache.update(f.list, f.assets, f.rate);
        ASSERT_EQ(cache.computed(), 6) << c.name;
        c.change(f);
        cache.update(f.list, f.assets, f.rate);
        EXPECT_EQ(cache.updated(), f.list.count()) << c.name;
        if (c.computed >= 0) {
            EXPECT_EQ(cache.computed(), c.computed) << c.name;
        }
        f.expect_computed(c.name);
    }
}

TEST(MeanVarCache, AResultOutOfRangeStopsThereAndLeavesThatPortfolio) {
    // 1e300 x 1e10 overflows the double range: once through the whole computation (a weight),
    // once through the mean alone (a risk-free weight of 1e300, fine at rate 0, at a new rate).
    struct Case {
        const char* name;
        std::function<void(Fixture&)> before;
        std::function<void(Fixture&)> change;
    };
    const Case cases[] = {
        {"a weight", [](Fixture&) {}, [](Fixture& f) { f.list[2].weights[1] = 1e300; }},
        {"the rate",
         [](Fixture& f) {
             f.list[2].weights[0] = 1e300;
             f.rate = 0;
         },
         [](Fixture& f) { f.rate = 1e10; }},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.assets.asset_mean[1] = 1e10;
        MeanVarCache cache;
        c.before(f);
        cache.update(f.list, f.assets, f.rate);
        c.change(f);
        f.list[2].mean = 7;
        f.list[2].sd = 8;
        EXPECT_ANY_THROW(cache.update(f.list, f.assets, f.rate)) << c.name;
        EXPECT_EQ(cache.updated(), 1) << c.name;
        EXPECT_EQ(f.list[2].mean, 7) << c.name;
        EXPECT_EQ(f.list[2].sd, 8) << c.name;
        // Mended, the next update computes it afresh.
        f.list[2].weights[0] = 0;
        f.list[2].weights[1] = 1;
        cache.update(f.list, f.assets, f.rate);
        f.expect_computed(c.name);
    }
}

} // namespace
