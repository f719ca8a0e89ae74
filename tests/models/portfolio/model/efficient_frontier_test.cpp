// The exact long-only efficient frontier against brute force over fine weight grids, against
// the closed-form frontier where no weight is at 0, and on degenerate asset sets.

#include "models/portfolio/model/asset_table.h"
#include "models/portfolio/model/efficient_frontier.h"
#include "numeric/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Assets {
    std::vector<double> mean;
    std::vector<double> cov; // row major
    int n() const { return static_cast<int>(mean.size()); }
};

// Covariances from standard deviations and a correlation matrix (row major).
Assets assets(std::vector<double> mean, const std::vector<double>& sd,
              const std::vector<double>& corr) {
    Assets a;
    a.mean = std::move(mean);
    const int n = a.n();
    a.cov.resize(n * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a.cov[i * n + j] = corr[i * n + j] * sd[i] * sd[j];
    return a;
}

struct Moments {
    double sd, mean;
};

Moments moments(const Assets& a, const std::vector<double>& w) {
    double m = 0, v = 0;
    for (int i = 0; i < a.n(); ++i) {
        m += w[i] * a.mean[i];
        for (int j = 0; j < a.n(); ++j)
            v += w[i] * a.cov[i * a.n() + j] * w[j];
    }
    return {std::sqrt(std::max(v, 0.0)), m};
}

// Every long-only portfolio whose weights are multiples of 1 / steps.
std::vector<Moments> weight_grid(const Assets& a, int steps) {
    std::vector<Moments> out;
    std::vector<int> k(a.n(), 0);
    auto visit = [&](auto&& self, int i, int left) -> void {
        if (i == a.n() - 1) {
            k[i] = left;
            std::vector<double> w(a.n());
            for (int j = 0; j < a.n(); ++j)
                w[j] = double(k[j]) / steps;
            out.push_back(moments(a, w));
            return;
        }
        for (int x = 0; x <= left; ++x) {
            k[i] = x;
            self(self, i + 1, left - x);
        }
    };
    visit(visit, 0, steps);
    return out;
}

// What every frontier must satisfy: weights long-only, summing to 1 and giving the point's sd
// and mean; means and sds rising along the frontier.
void expect_consistent(const Assets& a, const EfficientFrontier& f, const std::string& name) {
    ASSERT_FALSE(f.points.empty()) << name;
    for (std::size_t k = 0; k < f.points.size(); ++k) {
        const FrontierPoint& p = f.points[k];
        double sum = 0;
        for (double w : p.weights) {
            EXPECT_GE(w, 0) << name;
            sum += w;
        }
        EXPECT_NEAR(sum, 1, 1e-9) << name << " point " << k;
        const Moments m = moments(a, p.weights);
        EXPECT_NEAR(m.mean, p.mean, 1e-9 * (1 + std::abs(p.mean))) << name << " point " << k;
        EXPECT_NEAR(m.sd, p.sd, 1e-7 * (1 + p.sd)) << name << " point " << k;
        if (k > 0) {
            EXPECT_GE(p.mean, f.points[k - 1].mean - 1e-12) << name << " point " << k;
            EXPECT_GE(p.sd, f.points[k - 1].sd - 1e-9) << name << " point " << k;
        }
    }
}

std::vector<double> identity(int n, double off = 0) {
    std::vector<double> c(n * n, off);
    for (int i = 0; i < n; ++i)
        c[i * n + i] = 1;
    return c;
}

} // namespace

TEST(EfficientFrontier, NoLongOnlyPortfolioOfAFineGridBeatsIt) {
    // Brute force: for every grid portfolio b, the frontier point of the largest mean not above
    // b's mean has an sd no larger than b's (the frontier's sd rises with its mean), and the
    // grid comes within its resolution of every frontier point.
    struct Case {
        const char* name;
        Assets a;
        int steps;
    };
    const Case cases[] = {
        {"two assets", assets({6, 12}, {10, 20}, {1, 0.3, 0.3, 1}), 2000},
        {"three assets", assets({6, 10, 14}, {8, 15, 25}, {1, .2, .2, .2, 1, .2, .2, .2, 1}), 200},
        {"three, one dominated",
         assets({6, 12, 5}, {10, 20, 18}, {1, -.4, .5, -.4, 1, .1, .5, .1, 1}), 200},
        {"four, mixed correlations",
         assets({4, 7, 11, 9}, {6, 12, 22, 30},
                {1, .3, -.2, .1, .3, 1, .4, -.5, -.2, .4, 1, .2, .1, -.5, .2, 1}),
         60},
        {"two assets and the risk-free asset at 5",
         assets({5, 8, 13}, {0, 12, 25}, {1, 0, 0, 0, 1, .25, 0, .25, 1}), 200},
        {"two assets tied at the top", assets({10, 10, 5}, {10, 20, 5}, identity(3)), 200},
    };
    for (const Case& c : cases) {
        const EfficientFrontier f = efficient_frontier(c.a.mean, c.a.cov);
        expect_consistent(c.a, f, c.name);
        const std::vector<Moments> grid = weight_grid(c.a, c.steps);
        for (const Moments& b : grid) {
            auto above =
                std::upper_bound(f.points.begin(), f.points.end(), b.mean + 1e-12,
                                 [](double m, const FrontierPoint& p) { return m < p.mean; });
            if (above == f.points.begin())
                continue; // below the minimum-variance portfolio's mean
            EXPECT_LE(std::prev(above)->sd, b.sd + 1e-9)
                << c.name << ": grid portfolio sd " << b.sd << " mean " << b.mean;
        }
        for (const FrontierPoint& p : f.points) {
            bool near = false;
            for (const Moments& b : grid)
                near = near || (std::abs(b.mean - p.mean) < 0.1 && b.sd < p.sd + 0.1);
            EXPECT_TRUE(near) << c.name << ": no grid portfolio near sd " << p.sd << " mean "
                              << p.mean;
        }
    }
}

TEST(EfficientFrontier, FollowsTheClosedFormWhereNoWeightIsAtZero) {
    // Means 8, 10, 12, sds 15, 16, 18, every correlation 0.1: with the budget alone the
    // frontier is (Merton 1972), with A = 1'S^-1 1, B = 1'S^-1 mu, C = mu'S^-1 mu, D = AC - B^2,
    //   var(m) = (A m^2 - 2 B m + C) / D,   w(m) = S^-1 ((A m - B) mu + (C - B m) 1) / D.
    // S^-1 is taken here by the adjugate. Where the frontier holds every asset, it must agree.
    const Assets a = assets({8, 10, 12}, {15, 16, 18}, {1, .1, .1, .1, 1, .1, .1, .1, 1});
    const auto& s = a.cov;
    auto c = [&](int i, int j) { return s[i * 3 + j]; };
    const double det = c(0, 0) * (c(1, 1) * c(2, 2) - c(1, 2) * c(2, 1)) -
                       c(0, 1) * (c(1, 0) * c(2, 2) - c(1, 2) * c(2, 0)) +
                       c(0, 2) * (c(1, 0) * c(2, 1) - c(1, 1) * c(2, 0));
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            inv[i][j] = (c(r0, c0) * c(r1, c1) - c(r0, c1) * c(r1, c0)) / det;
        }
    double A = 0, B = 0, C = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            A += inv[i][j];
            B += inv[i][j] * a.mean[j];
            C += a.mean[i] * inv[i][j] * a.mean[j];
        }
    const double D = A * C - B * B;

    const EfficientFrontier f = efficient_frontier(a.mean, a.cov);
    expect_consistent(a, f, "closed form");
    int interior = 0;
    for (const FrontierPoint& p : f.points) {
        if (*std::min_element(p.weights.begin(), p.weights.end()) < 1e-9)
            continue;
        ++interior;
        const double m = p.mean;
        EXPECT_NEAR(p.sd * p.sd, (A * m * m - 2 * B * m + C) / D, 1e-9) << "mean " << m;
        for (int i = 0; i < 3; ++i) {
            double w = 0;
            for (int j = 0; j < 3; ++j)
                w += inv[i][j] * ((A * m - B) * a.mean[j] + (C - B * m)) / D;
            EXPECT_NEAR(p.weights[i], w, 1e-9) << "mean " << m << " asset " << i;
        }
    }
    // The minimum-variance portfolio (mean B / A) holds all three; the top holds asset 3 alone.
    EXPECT_GT(interior, 50);
    EXPECT_NEAR(f.points.front().mean, B / A, 1e-9);
    EXPECT_NEAR(f.points.front().sd, std::sqrt(1 / A), 1e-9);
    EXPECT_NEAR(f.points.back().mean, 12, 1e-12);
    EXPECT_NEAR(f.points.back().sd, 18, 1e-9);
}

TEST(EfficientFrontier, DegenerateAssetSets) {
    // Each case has a frontier known by hand: sd as a function of the mean over [lo, hi].
    struct Case {
        const char* name;
        Assets a;
        double lo, hi;
        double (*sd)(double m);
    };
    // Two assets, means 6 and 12, sds 10 and 20, uncorrelated: w = (12 - m) / 6 in the first,
    // var = 100 w^2 + 400 (1 - w)^2, least at w = 0.8 (mean 7.2, var 80).
    auto two = [](double m) {
        const double w = (12 - m) / 6;
        return std::sqrt(100 * w * w + 400 * (1 - w) * (1 - w));
    };
    const Case cases[] = {
        {"one asset", assets({7}, {12}, {1}), 7, 7, [](double) { return 12.0; }},
        // A copy of an asset adds nothing: the frontier of the two distinct ones.
        {"identical assets", assets({6, 6, 12}, {10, 10, 20}, {1, 1, 0, 1, 1, 0, 0, 0, 1}), 7.2, 12,
         two},
        // Asset 3 is the half-and-half mix of 1 and 2 (mean 9, covariances the averages): the
        // covariance matrix is singular and the frontier is that of 1 and 2.
        {"an asset that is a mix of two others",
         Assets{{6, 12, 9}, {100, 0, 50, 0, 400, 200, 50, 200, 125}}, 7.2, 12, two},
        // Correlation 1: sd is linear in the weights, and with no short sale the least risk is
        // the asset of sd 10 alone; the frontier is the straight line up to the other.
        {"perfect correlation", assets({6, 12}, {10, 20}, {1, 1, 1, 1}), 6, 12,
         [](double m) { return 10 + 10 * (m - 6) / 6; }},
        // An asset without variance (mean 3) and one of sd 20 (mean 10): a straight line.
        {"an asset without variance", assets({3, 10}, {0, 20}, {1, 0, 0, 1}), 3, 10,
         [](double m) { return 20 * (m - 3) / 7; }},
        // Two assets without variance: the higher mean dominates the lower.
        {"two assets without variance", assets({3, 5, 10}, {0, 0, 20}, identity(3)), 5, 10,
         [](double m) { return 20 * (m - 5) / 5; }},
    };
    for (const Case& c : cases) {
        const EfficientFrontier f = efficient_frontier(c.a.mean, c.a.cov);
        expect_consistent(c.a, f, c.name);
        EXPECT_NEAR(f.points.front().mean, c.lo, 1e-9) << c.name;
        EXPECT_NEAR(f.points.back().mean, c.hi, 1e-9) << c.name;
        for (const FrontierPoint& p : f.points)
            EXPECT_NEAR(p.sd, c.sd(p.mean), 1e-7) << c.name << " at mean " << p.mean;
    }
}

TEST(EfficientFrontier, FromTheAssetTableWithTheRiskFreeAsset) {
    // Means 8 and 13, sds 12 and 25, correlation 0.25, risk-free rate 5. Below the tangency
    // portfolio the frontier is the line mean = 5 + S sd, S the largest Sharpe ratio; the
    // tangency weights are z / sum z with z = S^-1 (mu - 5) (both positive here).
    AssetTable t;
    t.add_asset(12, 8);
    t.add_asset(25, 13);
    t.asset_cov[1][2] = t.asset_cov[2][1] = 0.25 * 12 * 25;
    const double s11 = 144, s22 = 625, s12 = 75, det = s11 * s22 - s12 * s12;
    const double z1 = (s22 * 3 - s12 * 8) / det, z2 = (s11 * 8 - s12 * 3) / det;
    const double w1 = z1 / (z1 + z2), w2 = z2 / (z1 + z2);
    const double tangency_mean = 8 * w1 + 13 * w2;
    const double tangency_sd = std::sqrt(s11 * w1 * w1 + 2 * s12 * w1 * w2 + s22 * w2 * w2);
    const double sharpe = (tangency_mean - 5) / tangency_sd;

    const EfficientFrontier f = efficient_frontier(t, true, 5);
    ASSERT_FALSE(f.points.empty());
    EXPECT_NEAR(f.points.front().sd, 0, 1e-12);
    EXPECT_NEAR(f.points.front().mean, 5, 1e-12);
    EXPECT_NEAR(f.points.front().weights[0], 1, 1e-12);
    EXPECT_NEAR(f.points.back().mean, 13, 1e-12);
    EXPECT_NEAR(f.points.back().weights[2], 1, 1e-12);
    int on_line = 0;
    for (const FrontierPoint& p : f.points) {
        ASSERT_EQ(p.weights.size(), 3u);
        if (p.weights[0] > 1e-9) {
            ++on_line;
            EXPECT_NEAR(p.mean, 5 + sharpe * p.sd, 1e-9);
            // The risky part is the tangency portfolio.
            if (p.weights[0] < 1 - 1e-9) {
                EXPECT_NEAR(p.weights[1], w1 * (1 - p.weights[0]), 1e-9);
            }
        }
    }
    EXPECT_GT(on_line, 10);

    // A risk-free rate at or above every asset's mean beats them all: the frontier is that one
    // point.
    for (double rate : {13.0, 30.0}) {
        const EfficientFrontier cash = efficient_frontier(t, true, rate);
        ASSERT_EQ(cash.points.size(), 1u) << "rate " << rate;
        EXPECT_EQ(cash.points[0].sd, 0);
        EXPECT_EQ(cash.points[0].mean, rate);
        EXPECT_NEAR(cash.points[0].weights[0], 1, 1e-12);
    }

    // Without the risk-free asset the same table gives the frontier of the two assets alone,
    // with weights[0] = 0.
    const EfficientFrontier g = efficient_frontier(t, false, 5);
    EXPECT_GT(g.points.front().sd, 0);
    for (const FrontierPoint& p : g.points)
        EXPECT_EQ(p.weights[0], 0);
}

TEST(EfficientFrontier, PointsAreDenseAcrossTheWholeFrontier) {
    // Neighbouring points are at most about 1/resolution apart in the plane where the frontier
    // spans a unit of sd and a unit of mean; its length there is at most 2.
    const Assets a = assets({4, 7, 11, 9}, {6, 12, 22, 30},
                            {1, .3, -.2, .1, .3, 1, .4, -.5, -.2, .4, 1, .2, .1, -.5, .2, 1});
    for (int resolution : {16, 256}) {
        const EfficientFrontier f = efficient_frontier(a.mean, a.cov, resolution);
        const double sd_span = f.points.back().sd - f.points.front().sd;
        const double mean_span = f.points.back().mean - f.points.front().mean;
        for (std::size_t k = 1; k < f.points.size(); ++k) {
            const double gap = std::hypot((f.points[k].sd - f.points[k - 1].sd) / sd_span,
                                          (f.points[k].mean - f.points[k - 1].mean) / mean_span);
            EXPECT_LE(gap, 2.0 / resolution) << "resolution " << resolution << " point " << k;
        }
        EXPECT_LE(f.points.size(), static_cast<std::size_t>(2 * resolution + 10));
        // Every corner is a point of the frontier, in order, ending with the last point.
        ASSERT_FALSE(f.corners.empty());
        EXPECT_EQ(f.corners.back(), static_cast<int>(f.points.size()) - 1);
        EXPECT_TRUE(std::is_sorted(f.corners.begin(), f.corners.end()));
    }
}

TEST(EfficientFrontier, EmptyAndRefusedInput) {
    AssetTable t;
    EXPECT_TRUE(efficient_frontier(t, false, 5).points.empty());
    const EfficientFrontier only_cash = efficient_frontier(t, true, 5);
    ASSERT_EQ(only_cash.points.size(), 1u);
    EXPECT_EQ(only_cash.points[0].sd, 0);
    EXPECT_EQ(only_cash.points[0].mean, 5);

    // Correlation 1.5 between two assets: not a covariance matrix.
    const Assets bad = assets({6, 12}, {10, 20}, {1, 1.5, 1.5, 1});
    EXPECT_THROW(efficient_frontier(bad.mean, bad.cov), Exception);
    const Assets not_a_number = assets({6, NAN}, {10, 20}, {1, 0, 0, 1});
    EXPECT_THROW(efficient_frontier(not_a_number.mean, not_a_number.cov), Exception);
}
