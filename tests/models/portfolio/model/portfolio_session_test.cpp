// The portfolio session without any window: its operations and what they report as changed,
// the rate read through its source, the errors that stop an operation, the weights chart's
// portfolio and a definition by hand, and the state a lesson keeps.

#include "models/portfolio/model/portfolio_session.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Changes = PortfolioSession::Changes;

bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The flags of a change as a short text, so that a failed comparison says which differ.
std::string flags(const Changes& c) {
    std::string s;
    s += c.assets ? "A" : "-";
    s += c.correlations ? "C" : "-";
    s += c.portfolios ? "P" : "-";
    s += c.shown ? "S" : "-";
    s += c.definition ? "D" : "-";
    s += c.defined ? "!" : "-";
    return s;
}

// Two assets placed by hand: sd 10 and 20, means 5 and 10, uncorrelated; the rate 5 %.
struct TwoAssets {
    PortfolioSession s;
    double rate = 5;
    TwoAssets() {
        reset_random_seed_for_tests();
        s.add_asset(10, 5);
        s.add_asset(20, 10);
        s.set_rate_source([this] { return rate; });
    }
    // A portfolio of the list with these weights (w0 first), not computed.
    std::shared_ptr<Tportfolio> made(const std::vector<double>& w) {
        auto p = s.append_portfolio();
        p->n_assets = static_cast<int>(w.size()) - 1;
        for (std::size_t i = 0; i < w.size(); ++i)
            p->weights[i] = w[i];
        return p;
    }
};

TEST(PortfolioSession, AssetOperationsReportTheAssets) {
    TwoAssets f;
    PortfolioSession& s = f.s;
    s.assets().asset_cov[1][2] = s.assets().asset_cov[2][1] = 60;
    const struct {
        const char* name;
        std::function<Changes()> op;
        const char* changed;
        int count;
    } cases[] = {
        {"enter", [&] { return s.add_asset(30, 15); }, "A-----", 3},
        {"move: covariances stay", [&] { return s.move_asset(1, 12, 6); }, "A-----", 3},
        {"move of no asset", [&] { return s.move_asset(4, 1, 1); }, "------", 3},
        {"delete the middle one", [&] { return s.delete_asset(2); }, "A-----", 2},
        {"delete of no asset", [&] { return s.delete_asset(0); }, "------", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(flags(c.op()), c.changed) << c.name;
        EXPECT_EQ(s.asset_count(), c.count) << c.name;
    }
    // Asset 1 moved to (12, 6) kept its covariance with the asset at position 2 before the
    // deletion took that one out; asset 3 (30, 15) moved up to position 2.
    EXPECT_EQ(s.assets().asset_mean[1], 6);
    EXPECT_EQ(s.assets().asset_cov[1][1], 144);
    EXPECT_EQ(s.assets().asset_mean[2], 15);
    EXPECT_EQ(s.assets().asset_cov[2][2], 900);
    EXPECT_EQ(s.assets().asset_cov[1][2], 0);

    while (s.asset_count() < AssetTable::max_assets)
        s.add_asset(1, 1);
    try {
        s.add_asset(5, 5);
        ADD_FAILURE() << "a 101st asset was taken";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "At most 100 assets");
    }
    EXPECT_EQ(s.asset_count(), AssetTable::max_assets);
}

TEST(PortfolioSession, CorrelationsBecomeCovariancesOrChangeNothing) {
    TwoAssets f;
    PortfolioSession& s = f.s;
    s.add_asset(30, 15);
    // cov_ij = rho sd_i sd_j, by hand: 0.5 * 10 * 20 = 100, both halves.
    EXPECT_EQ(flags(s.set_correlation(1, 2, 0.5)), "-C----");
    EXPECT_EQ(s.assets().asset_cov[1][2], 100);
    EXPECT_EQ(s.assets().asset_cov[2][1], 100);
    // A pair that is no pair of assets changes nothing.
    for (auto [i, j] : {std::pair{2, 2}, {0, 1}, {1, 4}})
        EXPECT_EQ(flags(s.set_correlation(i, j, 0.9)), "------") << i << ", " << j;
    EXPECT_EQ(s.assets().asset_cov[2][2], 400);

    // -0.25 everywhere: -0.25 * 10 * 30 = -75, -0.25 * 20 * 30 = -150; the variances stay.
    EXPECT_EQ(flags(s.set_all_correlations(-0.25)), "-C----");
    EXPECT_EQ(s.assets().asset_cov[1][3], -75);
    EXPECT_EQ(s.assets().asset_cov[3][2], -150);
    EXPECT_EQ(s.assets().asset_cov[3][3], 900);

    // A covariance beyond the double range: 1e306 * 10 * 20 overflows. One pair is left as it
    // was; "Set all" stops at the first pair, (1, 2), with nothing set.
    const AssetTable before = s.assets();
    for (const auto& op : std::vector<std::function<void()>>{
             [&] { s.set_correlation(1, 2, 1e306); }, [&] { s.set_all_correlations(1e306); }}) {
        try {
            op();
            ADD_FAILURE() << "no overflow";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
        EXPECT_EQ(std::memcmp(&before, &s.assets(), sizeof before), 0);
    }
}

TEST(PortfolioSession, RandomPortfoliosAreDrawnInTheColourAndComputedAtTheRate) {
    TwoAssets f;
    PortfolioSession& s = f.s;
    s.set_new_colour(255, 0, 300); // a channel beyond 255 carries into the next
    const std::uint32_t seed = random_seed();
    EXPECT_EQ(flags(s.add_random_portfolio(true)), "--P---");
    // The same draw made directly from the same seed.
    set_random_seed(seed);
    Tportfolio expected;
    draw_random_portfolio(expected, 2, true);
    const Tportfolio& p = s.portfolios()[1];
    EXPECT_EQ(p.colour, rgb(255, 0, 300));
    for (int i = 0; i <= 2; ++i)
        EXPECT_TRUE(same_bits(p.weights[i], expected.weights[i])) << i;
    // mean = w0 r + 5 w1 + 10 w2, variance = 100 w1^2 + 400 w2^2.
    EXPECT_NEAR(p.mean, 5 * p.weights[0] + 5 * p.weights[1] + 10 * p.weights[2], 1e-12);
    EXPECT_NEAR(p.sd * p.sd, 100 * p.weights[1] * p.weights[1] + 400 * p.weights[2] * p.weights[2],
                1e-9);
    EXPECT_EQ(s.risk_free_rate(), 5);

    std::vector<double> told;
    EXPECT_EQ(flags(s.add_random_portfolios(3, false,
                                            [&](const Tportfolio& q) { told.push_back(q.mean); })),
              "--P---");
    ASSERT_EQ(s.portfolio_count(), 4);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[2], s.portfolios()[4].mean);
    EXPECT_EQ(s.portfolios()[4].weights[0], 0);
    EXPECT_EQ(flags(s.add_random_portfolios(0, false, {})), "------");
}

TEST(PortfolioSession, ARateThatFailsLeavesTheNewPortfolioUncomputed) {
    TwoAssets f;
    PortfolioSession& s = f.s;
    s.set_rate_source([]() -> double { throw EConvertError("'5x' is not a valid value"); });
    for (int count : {1, 3}) {
        try {
            s.add_random_portfolios(count, false, {});
            ADD_FAILURE() << "the rate was read";
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), "'5x' is not a valid value");
        }
    }
    // One portfolio each time: the first of three stops the rest.
    ASSERT_EQ(s.portfolio_count(), 2);
    EXPECT_EQ(s.portfolios()[2].n_assets, 2);
    EXPECT_EQ(s.portfolios()[2].sd, 0);
    EXPECT_EQ(s.risk_free_rate(), 0); // no rate was read
}

TEST(PortfolioSession, ListLimitRefusesANewPortfolioAndKeepsThoseMadeBefore) {
    TwoAssets f;
    PortfolioSession& s = f.s;
    while (s.portfolio_count() < PortfolioList::max_portfolios - 2)
        s.portfolios().append(0, 0, 0);
    int told = 0;
    try {
        s.add_random_portfolios(5, false, [&](const Tportfolio&) { ++told; });
        ADD_FAILURE() << "the list took more than it holds";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "At most 60000 portfolios");
    }
    EXPECT_EQ(told, 2);
    EXPECT_EQ(s.portfolio_count(), PortfolioList::max_portfolios);
    // A definition by hand is refused too, and shows nothing new.
    EXPECT_THROW(s.start_definition(0), Exception);
    EXPECT_EQ(s.shown(), nullptr);
    EXPECT_FALSE(s.defining());
}

TEST(PortfolioSession, Evolve1PrunesAtTheRateAndTheRateMovingMarksIt) {
    TwoAssets f;
    PortfolioSession& s = f.s;
    // (sd, mean) at rate 5, by hand: A all in asset 1 (10, 5), B all in asset 2 (20, 10), H 0.6
    // risk-free and 0.4 in asset 2 (8, 7). H beats A on both counts; B has the highest mean and
    // H the lowest sd, so both stay.
    auto a = f.made({0, 1, 0});
    auto b = f.made({0, 0, 1});
    auto h = f.made({0.6, 0, 0.4});
    s.show(a);
    EXPECT_EQ(flags(s.compute_portfolios()), "--P---");
    EXPECT_NEAR(h->sd, 8, 1e-12);
    EXPECT_NEAR(h->mean, 7, 1e-12);
    EXPECT_EQ(flags(s.prune_dominated()), "--P---");
    ASSERT_EQ(s.portfolio_count(), 2);
    EXPECT_EQ(s.portfolios().ref(1), b);
    EXPECT_EQ(s.portfolios().ref(2), h);
    EXPECT_EQ(s.shown(), a); // the weights chart keeps the one that left
    EXPECT_EQ(s.pruned_at(), 5.0);

    // At 6 % H's mean moves by 0.6 and B's not: the kept set may be wrong. Back at 5, or with
    // every portfolio holding the same risk-free weight, it is not.
    EXPECT_FALSE(s.stale_pruning());
    f.rate = 6;
    s.read_rate();
    EXPECT_EQ(s.stale_pruning(), 5.0);
    h->weights[0] = 0;
    EXPECT_FALSE(s.stale_pruning());
    h->weights[0] = 0.6;
    // A new portfolio or a clear forgets the pruning.
    s.add_random_portfolio(false);
    EXPECT_FALSE(s.pruned_at());
    s.compute_portfolios();
    s.prune_dominated();
    EXPECT_EQ(s.pruned_at(), 6.0);
    EXPECT_EQ(flags(s.clear_portfolios()), "--P---");
    EXPECT_FALSE(s.pruned_at());
    EXPECT_EQ(s.portfolio_count(), 0);
    EXPECT_NE(s.shown(), nullptr);
}

TEST(PortfolioSession, Evolve2StepsOnlyImproveAndKeepTheBudget) {
    TwoAssets f;
    PortfolioSession& s = f.s;
    s.add_asset(30, 14);
    s.set_all_correlations(0.3);
    s.add_random_portfolios(20, true, {});
    std::vector<Tportfolio> before;
    for (int i = 1; i <= s.portfolio_count(); ++i)
        before.push_back(s.portfolios()[i]);
    for (int t = 0; t < 50; ++t)
        EXPECT_EQ(flags(s.evolve_step()), "--P---");
    int moved = 0;
    for (int i = 1; i <= s.portfolio_count(); ++i) {
        const Tportfolio& p = s.portfolios()[i];
        const Tportfolio& q = before[static_cast<std::size_t>(i - 1)];
        EXPECT_TRUE((p.sd == q.sd && p.mean == q.mean) || (p.sd < q.sd && p.mean > q.mean)) << i;
        EXPECT_EQ(p.weights[0], q.weights[0]) << i;
        EXPECT_NEAR(p.weights[0] + p.weights[1] + p.weights[2] + p.weights[3], 1, 1e-12) << i;
        moved += p.mean > q.mean;
    }
    EXPECT_GT(moved, 0);
}

TEST(PortfolioSession, SelectionShowsAPortfolioOfTheList) {
    TwoAssets f;
    PortfolioSession& s = f.s;
    auto first = f.made({0, 1, 0});
    f.made({0, 0, 1});
    EXPECT_EQ(flags(s.select_portfolio(2)), "---S--");
    EXPECT_EQ(s.shown_position(), 2);
    EXPECT_EQ(flags(s.select_portfolio(3)), "------");
    EXPECT_EQ(s.shown_position(), 2);
    s.show(first);
    s.clear_portfolios();
    EXPECT_EQ(s.shown_position(), 0);
    EXPECT_EQ(s.shown(), first);
}

TEST(PortfolioSession, DefinitionByHandPlacesTheBoundariesFromTheTopDown) {
    TwoAssets f;
    PortfolioSession& s = f.s;
    // 20 % risk-free over two assets: one boundary, a quarter down the chart, gives asset 1
    // 0.25 of the risky 0.8 and asset 2 the rest; mean 0.2 * 5 + 0.2 * 5 + 0.6 * 10 = 8 and
    // sd sqrt(0.04 * 100 + 0.36 * 400) = sqrt(148).
    EXPECT_EQ(flags(s.start_definition(0.2)), "--PSD-");
    ASSERT_TRUE(s.defining());
    EXPECT_EQ(s.shown_position(), 1);
    EXPECT_EQ(s.entry_asset(), 1);
    EXPECT_EQ(flags(s.place_boundary(0.25)), "--PSD-");
    EXPECT_FALSE(s.defining());
    const Tportfolio& p = *s.shown();
    EXPECT_DOUBLE_EQ(p.weights[1], 0.2);
    EXPECT_DOUBLE_EQ(p.weights[2], 0.6);
    EXPECT_EQ(p.sd, 0); // not computed until asked
    EXPECT_EQ(flags(s.compute_defined()), "--PS-!");
    EXPECT_DOUBLE_EQ(p.mean, 8);
    EXPECT_DOUBLE_EQ(p.sd, std::sqrt(148.0));
    // Idle again: a boundary changes nothing.
    EXPECT_EQ(flags(s.place_boundary(0.5)), "------");
    EXPECT_DOUBLE_EQ(p.weights[1], 0.2);

    // Three assets: each boundary ends the share of the next asset, which may be negative
    // when placed above the one before.
    s.add_asset(30, 15);
    s.start_definition(0);
    s.place_boundary(0.5);
    EXPECT_EQ(s.entry_asset(), 2);
    EXPECT_EQ(s.entry_fraction(), 0.5);
    ASSERT_TRUE(s.defining());
    s.place_boundary(0.25);
    EXPECT_FALSE(s.defining());
    EXPECT_DOUBLE_EQ(s.shown()->weights[1], 0.5);
    EXPECT_DOUBLE_EQ(s.shown()->weights[2], -0.25);
    EXPECT_DOUBLE_EQ(s.shown()->weights[3], 0.75);
}

TEST(PortfolioSession, DefinitionOverFewerThanTwoAssetsIsCompleteAtOnce) {
    for (int n = 0; n <= 1; ++n) {
        PortfolioSession s;
        s.set_rate_source([] { return 5.0; });
        if (n == 1)
            s.add_asset(10, 10);
        s.start_definition(0.3);
        EXPECT_FALSE(s.defining()) << n;
        s.compute_defined();
        // 0.3 * 5 with no asset; 0.3 * 5 + 0.7 * 10 = 8.5 and sd 0.7 * 10 with one.
        EXPECT_DOUBLE_EQ(s.shown()->mean, n == 0 ? 1.5 : 8.5) << n;
        EXPECT_DOUBLE_EQ(s.shown()->sd, n == 0 ? 0 : 7) << n;
    }
}

TEST(PortfolioSession, DefinitionIntoAPortfolioOverFewerAssetsNeverWritesBeyondIt) {
    TwoAssets f;
    PortfolioSession& s = f.s;
    s.add_asset(30, 15);
    auto small = f.made({0, 1});
    small->weights[2] = 0.125; // beyond its one asset: must stay
    s.start_definition(0);
    s.select_portfolio(1); // swapped during the definition
    s.place_boundary(0.5);
    s.place_boundary(0.75);
    EXPECT_FALSE(s.defining());
    EXPECT_EQ(small->weights[1], 0.5);
    EXPECT_EQ(small->weights[2], 0.125);
    EXPECT_EQ(small->weights[3], 0);
}

TEST(PortfolioSession, ListenerHearsWhatAnotherWindowAnnounces) {
    PortfolioSession s;
    std::vector<std::string> heard;
    s.set_listener([&](const Changes& c) { heard.push_back(flags(c)); });
    s.announce(Changes{});
    s.add_asset(10, 5);
    s.add_asset(20, 5);
    s.announce(s.set_correlation(1, 2, 0.1));
    EXPECT_EQ(heard, std::vector<std::string>{"-C----"});
    s.set_listener({});
    s.announce(s.set_all_correlations(0.2)); // nobody listens
    EXPECT_EQ(heard.size(), 1u);
}

// A session with every kind of state a lesson keeps: assets placed by hand, one deleted after
// portfolios over four of them were made (so a position beyond the count is still read),
// correlations, drawn portfolios moved by a search, a definition by hand under way, and a
// pruning.
void fill(PortfolioSession& s) {
    reset_random_seed_for_tests(3);
    s.set_rate_source([] { return 4.5; });
    s.add_asset(8, 4);
    s.add_asset(14, 7);
    s.add_asset(22, 11);
    s.add_asset(30, 15);
    s.set_all_correlations(0.25);
    s.set_correlation(1, 3, -0.6);
    s.add_random_portfolios(5, true, {});
    s.evolve_step();
    s.delete_asset(2);
    s.start_definition(0.3);
    s.place_boundary(0.4);
    s.compute_portfolios();
    s.prune_dominated();
}

TEST(PortfolioSession, LessonStateLoadsIntoAFreshSessionBitForBit) {
    PortfolioSession a;
    fill(a);
    ASSERT_TRUE(a.defining());
    ASSERT_EQ(a.used_positions(), 4);
    ASSERT_TRUE(a.pruned_at());
    const PortfolioSession::LessonState saved = a.lesson_state();
    EXPECT_EQ(saved.positions, 4);

    PortfolioSession b;
    const Changes c = b.load_lesson_state(saved);
    EXPECT_EQ(flags(c), "ACPSD-");
    const PortfolioSession::LessonState loaded = b.lesson_state();
    EXPECT_EQ(std::memcmp(&loaded.assets, &saved.assets, sizeof saved.assets), 0);
    EXPECT_EQ(loaded.positions, saved.positions);
    ASSERT_EQ(loaded.portfolios.size(), saved.portfolios.size());
    for (std::size_t i = 0; i < saved.portfolios.size(); ++i)
        EXPECT_EQ(std::memcmp(loaded.portfolios[i]->weights, saved.portfolios[i]->weights,
                              sizeof saved.portfolios[i]->weights),
                  0)
            << i;
    EXPECT_TRUE(same_bits(loaded.rate, 4.5));
    EXPECT_EQ(loaded.pruned_at, saved.pruned_at);
    EXPECT_EQ(loaded.shown, saved.shown);
    EXPECT_EQ(b.shown_position(), a.shown_position());
    EXPECT_TRUE(loaded.defining);
    EXPECT_EQ(loaded.entry_asset, 2);
    EXPECT_TRUE(same_bits(loaded.entry_fraction, 0.4));

    // The definition goes on where it stopped: the last boundary of three assets.
    b.set_rate_source([] { return 4.5; });
    b.place_boundary(0.9);
    EXPECT_FALSE(b.defining());
    EXPECT_DOUBLE_EQ(b.shown()->weights[2], (0.9 - 0.4) * 0.7);
}

TEST(PortfolioSession, LessonStateWithoutAPortfolioEndsADefinition) {
    PortfolioSession s;
    s.add_asset(10, 5);
    s.add_asset(20, 5);
    s.start_definition(0);
    s.load_shown(nullptr, true, 1, 0);
    EXPECT_FALSE(s.defining());
    EXPECT_EQ(flags(s.place_boundary(0.5)), "------");
}

} // namespace
