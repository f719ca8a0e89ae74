// The running estimate of the bond price against hand calculations: paths that alternate
// between two flat rates give a mean and a standard error known in closed form at every k.

#include "models/interest/model/bond_price_convergence.h"

#include "models/interest/model/bond_closed_form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
// Flat paths at 2 % and 4 %, alternating, over ten steps of 0.1 year: path k pays 100 at the
// end and is worth p1 = 100 e^(-0.02) (k odd) or p2 = 100 e^(-0.04) (k even).
std::unique_ptr<RateStore> alternating_paths(int count) {
    auto store = std::make_unique<RateStore>();
    for (int k = 1; k <= count; ++k) {
        store->rates(k).fill(k % 2 == 1 ? 0.02 : 0.04);
        store->model(k) = PathModel{RateModel::Vasicek, 0.02, 0.01, 0.02, 0.02, 0};
    }
    store->sim_count = count;
    return store;
}

RowDiscount flat_discount(int) {
    return RowDiscount{ColumnRange{5, 15}, 0.1, 0};
}
} // namespace

// For an even k the first k prices are k / 2 of each: the mean is (p1 + p2) / 2, every
// deviation is d / 2 with d = p1 - p2, the sample variance k d^2 / (4 (k - 1)) and the standard
// error d / (2 sqrt(k - 1)): it falls like one over the square root of the paths.
TEST(RunningPriceMean, FollowsTheMeanAndItsStandardErrorPathByPath) {
    constexpr int count = 2000;
    const auto store = alternating_paths(count);
    const auto means = running_price_mean(*store, flat_discount, 100);
    ASSERT_EQ(means.size(), static_cast<std::size_t>(count));

    const double p1 = 100 * std::exp(-0.02);
    const double p2 = 100 * std::exp(-0.04);
    const double d = p1 - p2;
    EXPECT_EQ(means[0].count, 1);
    EXPECT_NEAR(means[0].mean, p1, 1e-12);
    EXPECT_FALSE(means[0].standard_error.has_value()); // one path shows no spread
    for (int k : {2, 4, 10, 100, 998, 2000}) {
        const PathPriceMean& m = means[k - 1];
        EXPECT_EQ(m.count, k);
        EXPECT_NEAR(m.mean, (p1 + p2) / 2, 1e-12) << k;
        ASSERT_TRUE(m.standard_error.has_value()) << k;
        EXPECT_NEAR(*m.standard_error, d / (2 * std::sqrt(k - 1.0)), 1e-12) << k;
    }
    // k = 3: two of p1, one of p2; mean p2 + 2d / 3, deviations d / 3, d / 3, -2d / 3, sample
    // variance (6 d^2 / 9) / 2 = d^2 / 3, standard error d / 3.
    EXPECT_NEAR(means[2].mean, p2 + 2 * d / 3, 1e-12);
    EXPECT_NEAR(*means[2].standard_error, d / 3, 1e-12);

    // The last estimate is the mean of all the paths, to the last bit.
    const auto all = path_price_mean(*store, flat_discount, 100);
    EXPECT_EQ(means.back().mean, all->mean);
    EXPECT_EQ(*means.back().standard_error, *all->standard_error);

    store->sim_count = 0;
    EXPECT_TRUE(running_price_mean(*store, flat_discount, 100).empty());
}

// The limit is the closed form of the process the paths share, whatever the panel says now.
TEST(PathsClosedForm, TheSharedProcessOrWhyThereIsNone) {
    auto store = std::make_unique<RateStore>();
    EXPECT_EQ(paths_closed_form(*store, 100, 0, 10).kind, PathsLimit::NoPaths);

    const PathModel vasicek{RateModel::Vasicek, 0.02, 0.01, 0.02, 0.02, 0};
    store->sim_count = 3;
    for (int k = 1; k <= 3; ++k)
        store->model(k) = vasicek;
    // 0.871004536802822: the Vasicek bond price at T = 10 from its Riccati equations (mpmath).
    PathsClosedForm limit = paths_closed_form(*store, 100, 0, 10);
    EXPECT_EQ(limit.kind, PathsLimit::Value);
    EXPECT_NEAR(limit.value, 87.1004536802822, 1e-11);
    // Discounting at r - s multiplies the price by e^(sT).
    EXPECT_NEAR(paths_closed_form(*store, 100, 0.001, 10).value, 87.1004536802822 * std::exp(0.01),
                1e-11);

    // A b that Merton does not use leaves its paths one process; its price is
    // exp(-(r0 T + a T^2 / 2 - sigma^2 T^3 / 6)).
    for (int k = 1; k <= 3; ++k)
        store->model(k) = PathModel{RateModel::Merton, 0.02, 0.01, 0.02 * k, 0.02, 0};
    limit = paths_closed_form(*store, 100, 0, 10);
    EXPECT_EQ(limit.kind, PathsLimit::Value);
    EXPECT_NEAR(limit.value, 100 * std::exp(-0.2 - 0.5 + 0.0004 * 1000 / 6), 1e-11);

    struct Case {
        PathModel second;
        PathsLimit expected;
    };
    const Case cases[] = {
        {PathModel{RateModel::Vasicek, 0.02, 0.01, 0.03, 0.02, 0}, PathsLimit::Mixed}, // b
        {PathModel{RateModel::CoxIngersollRoss, 0.02, 0.01, 0.02, 0.02, 0}, PathsLimit::Mixed},
        {PathModel{RateModel::Vasicek, 0.02, 0.01, 0.02, 0.02, 7}, PathsLimit::Value},
    };
    for (const Case& c : cases) {
        store->model(1) = vasicek;
        store->model(2) = c.second;
        store->model(3) = vasicek;
        EXPECT_EQ(paths_closed_form(*store, 100, 0, 10).kind, c.expected)
            << static_cast<int>(c.second.model);
    }

    store->sim_count = 1;
    store->model(1) = PathModel{RateModel::RendlemanBartter, 0.02, 0.01, 0.02, 0.02, 0};
    EXPECT_EQ(paths_closed_form(*store, 100, 0, 10).kind, PathsLimit::NoClosedForm);
    store->model(1) = PathModel{RateModel::HullWhite, 0.02, 0.01, 0.02, 0.02, 0};
    EXPECT_EQ(paths_closed_form(*store, 100, 0, 10).kind, PathsLimit::NoClosedForm);
    store->model(1) = PathModel{RateModel::CoxIngersollRoss, -0.01, 0.01, 0.02, 0.02, 0};
    const PathsClosedForm negative = paths_closed_form(*store, 100, 0, 10);
    EXPECT_EQ(negative.kind, PathsLimit::NegativeStart);
    EXPECT_EQ(negative.process.r0, -0.01);
}
