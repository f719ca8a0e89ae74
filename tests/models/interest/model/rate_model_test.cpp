#include "models/interest/model/bond_price.h"
#include "models/interest/model/central_tendency.h"
#include "models/interest/model/price_fit.h"
#include "models/interest/model/short_rate.h"
#include "numeric/errors.h"
#include "numeric/random.h"

#include "numeric/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The grid of a plot 892 pixels wide showing time -1..11: one column is 12/892 years, time 0
// falls on column 74 and time 10 on column 818.
constexpr double dt892 = 12.0 / 892.0;
constexpr ColumnRange grid892{74, 818};

struct Path {
    RateRow row{};
    RateRow normals{};
    std::vector<int> visited;
};

Path simulate(RateModel model, const RateParams& p, const RateRow& theta = RateRow{}) {
    Path path;
    simulate_rate_path(model, p, theta, grid892, path.row, path.normals, [&](int c, double r) {
        path.visited.push_back(c);
        EXPECT_EQ(r, path.row[c]);
    });
    return path;
}

std::string message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

RateRow flat(double level) {
    RateRow row;
    row.fill(level);
    return row;
}

// Without noise the models are deterministic recurrences with closed forms.
TEST(ShortRatePath, DeterministicModelsFollowTheirRecurrences) {
    // Merton: r_c = r0 + (c - 73) a dt, a straight line from 0.0201345 to 0.1202242.
    const Path merton = simulate(RateModel::Merton, {0.02, dt892, 0.01, 0.02, 0.0});
    EXPECT_NEAR(merton.row[74], 0.0201345, 5e-8);
    EXPECT_NEAR(merton.row[818], 0.1202242, 5e-8);
    for (int c = 75; c <= 818; ++c)
        ASSERT_NEAR(merton.row[c] - merton.row[c - 1], 0.01 * dt892, 1e-15) << "column " << c;
    EXPECT_EQ(merton.visited.size(), 745u);
    EXPECT_EQ(merton.visited.front(), 74);
    EXPECT_EQ(merton.visited.back(), 818);

    // Rendleman-Bartter: r_c = r0 (1 + a dt)^(c - 73).
    const Path rb = simulate(RateModel::RendlemanBartter, {0.02, dt892, 0.05, 0.02, 0.0});
    for (int c : {74, 400, 818})
        EXPECT_NEAR(rb.row[c], 0.02 * std::pow(1 + 0.05 * dt892, c - 73), 1e-13) << c;
}

// Cases where the noise term vanishes although sigma is large: the path stays put exactly.
TEST(ShortRatePath, PathsWithoutNoiseStayAtTheirStart) {
    struct Case {
        const char* what;
        RateModel model;
        double r0;
    };
    const Case cases[] = {
        {"Rendleman-Bartter from 0 (noise is relative)", RateModel::RendlemanBartter, 0.0},
        {"Cox-Ingersoll-Ross at a negative rate", RateModel::CoxIngersollRoss, -0.01},
        {"Cox-Ingersoll-Ross at exactly 0", RateModel::CoxIngersollRoss, 0.0},
    };
    for (const Case& c : cases) {
        // a = 0 removes the drift, b = 0 keeps Cox-Ingersoll-Ross's level out of it.
        const Path path = simulate(c.model, {c.r0, dt892, 0.0, 0.0, 0.5});
        for (int col = 74; col <= 818; ++col)
            ASSERT_EQ(path.row[col], c.r0) << c.what << " column " << col;
    }
    // With a drift, a negative Cox-Ingersoll-Ross rate takes exactly the drift step.
    const Path pulled = simulate(RateModel::CoxIngersollRoss, {-0.01, dt892, 0.5, 0.02, 0.5});
    EXPECT_NEAR(pulled.row[74], -0.01 + 0.5 * (0.02 + 0.01) * dt892, 1e-15);
}

TEST(ShortRatePath, HullWhiteWithFlatTendencyIsVasicekAtThatLevel) {
    reset_random_seed_for_tests();
    const Path vasicek = simulate(RateModel::Vasicek, {0.02, dt892, 0.3, 0.02, 0.02});
    reset_random_seed_for_tests();
    // b is not used by Hull-White: its level comes from the tendency.
    const Path hull_white =
        simulate(RateModel::HullWhite, {0.02, dt892, 0.3, 0.7, 0.02}, flat(0.02));
    for (int c = 74; c <= 818; ++c)
        ASSERT_EQ(hull_white.row[c], vasicek.row[c]) << "column " << c;
    EXPECT_NE(vasicek.row[818], vasicek.row[74]); // the paths did move
}

TEST(ShortRatePath, OverflowStopsThePath) {
    EXPECT_EQ(message_of([] {
                  simulate(RateModel::Merton, {0.0, dt892, 1e308, 0, 0});
              }),
              "Floating point overflow");
}

// A path computed again from its kept deviates: with its own parameters it is the same path to
// the last bit in every model; with other ones it shows the parameters' effect on the same noise.
TEST(ShortRatePath, ReplayFromTheKeptDeviates) {
    const RateParams own{0.02, dt892, 0.3, 0.03, 0.05};
    for (RateModel model : {RateModel::RendlemanBartter, RateModel::Vasicek,
                            RateModel::CoxIngersollRoss, RateModel::HullWhite, RateModel::Merton}) {
        reset_random_seed_for_tests();
        const Path path = simulate(model, own, flat(0.04));
        RateRow again{};
        replay_rate_path(model, own, flat(0.04), grid892, path.normals, again);
        for (int c = 74; c <= 818; ++c)
            ASSERT_EQ(again[c], path.row[c]) << static_cast<int>(model) << " column " << c;
    }

    // Merton moves by a dt + sigma sqrt(dt) Z per step: at twice sigma the noise part of every
    // step doubles, and without sigma the path is the straight line of the drift.
    reset_random_seed_for_tests();
    const Path merton = simulate(RateModel::Merton, {0.02, dt892, 0.01, 0, 0.02});
    RateRow doubled{};
    replay_rate_path(RateModel::Merton, {0.02, dt892, 0.01, 0, 0.04}, RateRow{}, grid892,
                     merton.normals, doubled);
    RateRow quiet{};
    replay_rate_path(RateModel::Merton, {0.02, dt892, 0.01, 0, 0}, RateRow{}, grid892,
                     merton.normals, quiet);
    const double drift = 0.01 * dt892;
    for (int c = 75; c <= 818; ++c) {
        const double noise = merton.row[c] - merton.row[c - 1] - drift;
        ASSERT_NEAR(doubled[c] - doubled[c - 1] - drift, 2 * noise, 1e-15) << "column " << c;
        ASSERT_NEAR(quiet[c] - quiet[c - 1], drift, 1e-15) << "column " << c;
    }
    EXPECT_NEAR(quiet[818], 0.1202242, 5e-8); // 0.02 + 745 a dt

    // A replay that overflows says so as the simulation does.
    EXPECT_EQ(message_of([&] {
                  RateRow row{};
                  replay_rate_path(RateModel::Merton, {0.0, dt892, 1e308, 0, 0}, RateRow{}, grid892,
                                   merton.normals, row);
              }),
              "Floating point overflow");
}

TEST(BondPrice, CurvesHitTheTypedValueAtTheirEnds) {
    reset_random_seed_for_tests();
    const Path path = simulate(RateModel::Vasicek, {0.02, dt892, 0.01, 0.02, 0.02});
    const double s = increment_shift(dt892, 0.3, 0.02);
    EXPECT_NEAR(s, std::sqrt(dt892) * 0.3 / 0.02, 1e-15);

    RateRow up{};
    price_curve(PriceCurveKind::RollUp, dt892, s, 50.0, path.row, grid892, up);
    RateRow down{};
    price_curve(PriceCurveKind::DiscountBack, dt892, s, 100.0, path.row, grid892, down);
    EXPECT_EQ(up[74], 50.0);
    EXPECT_EQ(down[818], 100.0);

    // Roll up: 50 exp(sum_{c=74}^{817} (dt r_c - s)); discount: 100 exp(-dt sum_{c=75}^{818}
    // (r_c - s)), summed here independently of the step-by-step products.
    long double up_exponent = 0;
    long double down_exponent = 0;
    for (int c = 74; c <= 817; ++c)
        up_exponent += dt892 * path.row[c] - s;
    for (int c = 75; c <= 818; ++c)
        down_exponent -= dt892 * (path.row[c] - s);
    // The curves are products of 744 factors rounded one by one: in the x87 format that stays
    // within 1e-9 of the closed sum; where extended is a double each rounding may cost up to
    // half an ulp, so the bound is 744 ulps of the value (down[74] is about 1.8e9).
    const auto tolerance = [](double value) {
        return extended_is_wider ? 1e-9 : 744 * std::numeric_limits<double>::epsilon() * value;
    };
    EXPECT_NEAR(up[818], 50.0 * std::exp(up_exponent), tolerance(up[818]));
    EXPECT_NEAR(down[74], 100.0 * std::exp(down_exponent), tolerance(down[74]));
}

TEST(BondPrice, DeterministicMertonPathPricesWithoutShift) {
    const Path merton = simulate(RateModel::Merton, {0.02, dt892, 0.01, 0.02, 0.0});
    const double s = increment_shift(dt892, 0.0, 0.0);
    EXPECT_EQ(s, 0.0);
    RateRow prices{};
    price_curve(PriceCurveKind::DiscountBack, dt892, s, 100.0, merton.row, grid892, prices);
    // r_c = 0.02 + j a dt with j = c - 73, so sum_{c=75}^{818} r_c over j = 2..745 is
    // 744 * 0.02 + a dt (745 * 746 / 2 - 1).
    const long double sum = 744 * 0.02L + 0.01L * dt892 * (745.0L * 746 / 2 - 1);
    EXPECT_NEAR(prices[74], 100 * std::exp(-dt892 * sum), 1e-9);
}

TEST(BondPrice, FaultsAreReported) {
    EXPECT_EQ(message_of([] { increment_shift(dt892, 0.1, 0.0); }),
              "Floating point division by zero");
    RateStore* empty = new RateStore;
    EXPECT_EQ(message_of([&] { mean_price(*empty); }), "Invalid floating point operation");
    delete empty;
}

// The closed-form Vasicek bond price for dr = a (b - r) dt + sigma dW:
//   P(T) = A exp(-B r0),  B = (1 - e^{-aT}) / a,
//   ln A = (b - sigma^2 / (2 a^2)) (B - T) - sigma^2 B^2 / (4 a).
// The discounted price at time 0 sums the rates after steps 2..745, i.e. over T = 744 dt; the
// one-step offset of the start and the Euler error are far below the standard error here.
TEST(BondPrice, MeanVasicekPriceMatchesClosedFormWithinThreeStandardErrors) {
    const double a = 0.01, b = 0.02, sigma = 0.02, r0 = 0.02;
    const double T = 744 * dt892;
    const double B = (1 - std::exp(-a * T)) / a;
    const double lnA =
        (b - sigma * sigma / (2 * a * a)) * (B - T) - sigma * sigma * B * B / (4 * a);
    const double closed_form = 100 * std::exp(lnA - B * r0);

    auto store = std::make_unique<RateStore>();
    reset_random_seed_for_tests();
    const RateRow theta{};
    for (int k = 1; k <= max_paths; ++k) {
        simulate_rate_path(RateModel::Vasicek, {r0, dt892, a, b, sigma}, theta, grid892,
                           store->rates(k), store->normals(k), [](int, double) {});
        price_curve(PriceCurveKind::DiscountBack, dt892, 0.0, 100.0, store->rates(k), grid892,
                    store->prices(k));
        store->grid(k) = TimeGrid{0, 892, -1, 11, grid892};
        store->sim_count = k;
    }
    const double mean = mean_price(*store);
    double squares = 0;
    for (int k = 1; k <= max_paths; ++k)
        squares += (store->prices(k)[74] - mean) * (store->prices(k)[74] - mean);
    const double standard_error = std::sqrt(squares / (max_paths - 1) / max_paths);
    EXPECT_NEAR(mean, closed_form, 3 * standard_error)
        << "closed form " << closed_form << ", standard error " << standard_error;
}

TEST(PriceFit, SecantFindsTheShiftFromEitherSide) {
    // A mean that grows exponentially with lambda, as the discounted mean does:
    // f(x) = 81.9 exp(58 x), so the root of f = p is ln(p / 81.9) / 58.
    int calls = 0;
    const auto mean_at = [&](double x) {
        ++calls;
        return 81.9 * std::exp(58 * x);
    };
    for (double p : {50.0, 120.0}) {
        const double x = fit_shift(0.0, mean_at, [&] { return p; });
        EXPECT_NEAR(81.9 * std::exp(58 * x), p, 0.001) << "target " << p;
    }
    FitSettings short_search;
    short_search.max_passes = 2;
    EXPECT_EQ(message_of([&] {
                  fit_shift(
                      0.0, mean_at, [] { return 50.0; }, short_search);
              }),
              "Fit to price did not converge");
    EXPECT_EQ(message_of([] {
                  fit_shift(
                      0.0, [](double) { return 7.0; }, [] { return 5.0; });
              }),
              "Floating point division by zero");
}

TEST(CentralTendency, StrokesFillTheColumnsBetween) {
    // A stroke from column 100 at rate 0.05 to column 110 at 0.10.
    RateRow theta = flat(0.02);
    theta[100] = 0.05;
    draw_tendency_segment(theta, 100, 110, 0.10);
    for (int j = 101; j <= 109; ++j)
        EXPECT_NEAR(theta[j], 0.05 + 0.005 * (j - 100), 1e-15) << "column " << j;
    EXPECT_EQ(theta[110], 0.10);

    // Leftwards: only the reported column changes.
    draw_tendency_segment(theta, 110, 104, 0.3);
    EXPECT_EQ(theta[104], 0.3);
    EXPECT_NEAR(theta[105], 0.075, 1e-15);
    EXPECT_NEAR(theta[103], 0.065, 1e-15);

    // Outside the table nothing is stored, and inside from outside only the column itself.
    RateRow untouched = flat(0.02);
    draw_tendency_segment(untouched, 1990, 2005, 0.5);
    draw_tendency_segment(untouched, -10, 3, 0.4);
    for (int j = 0; j <= max_column; ++j)
        ASSERT_EQ(untouched[j], j == 3 ? 0.4 : 0.02) << "column " << j;
}

} // namespace
