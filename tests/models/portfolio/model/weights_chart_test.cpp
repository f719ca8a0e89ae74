// Where the weights chart puts each part of a portfolio, and which part a pixel belongs to.

#include "models/portfolio/model/weights_chart.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

Tportfolio portfolio(std::vector<double> weights) {
    Tportfolio p;
    p.n_assets = static_cast<int>(weights.size()) - 1;
    for (std::size_t i = 0; i < weights.size(); ++i)
        p.weights[i] = weights[i];
    return p;
}

// Client 440 x 400 under a 40-pixel panel: the band area is x 20..420, y 60..380, so it is 400
// pixels wide and H = 320 high.
WeightsChart chart(std::vector<double> weights) {
    return WeightsChart(portfolio(std::move(weights)), 440, 400, 40);
}

void expect_rect(const ChartRect& r, int left, int top, int right, int bottom) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
}

TEST(WeightsChart, RiskFreeBlockAndBandsByHand) {
    // w0 = 0.25: a = 400 * 0.25 = 100. The risky share, 0.75, splits 0.375 / 0.375, so the boundary
    // is half-way down: 60 + 320 * 0.375 / 0.75 = 220.
    const WeightsChart c = chart({0.25, 0.375, 0.375});
    expect_rect(c.risk_free_block(), 20, 60, 120, 380);
    ASSERT_EQ(c.bands().size(), 2u);
    expect_rect(c.bands()[0], 120, 60, 420, 220);
    expect_rect(c.bands()[1], 120, 220, 420, 380);

    // Thirds: the boundaries 60 + 320 / 3 = 166.67 and 60 + 640 / 3 = 273.33 are truncated, not
    // rounded. (The last one, 60 + 320 (1/3 + 1/3 + 1/3), is left out: in binary the sum falls
    // a hair short of 1 or rounds to it, depending on the precision of the arithmetic.)
    const WeightsChart d = chart({0, 1.0 / 3, 1.0 / 3, 1.0 / 3});
    expect_rect(d.risk_free_block(), 20, 60, 20, 380);
    ASSERT_EQ(d.bands().size(), 3u);
    EXPECT_EQ(d.bands()[0].bottom, 166);
    EXPECT_EQ(d.bands()[1].top, 166);
    EXPECT_EQ(d.bands()[1].bottom, 273);

    // Wholly risk-free: the block fills the area and there is nothing to split.
    const WeightsChart e = chart({1, 0.5, 0.5});
    expect_rect(e.risk_free_block(), 20, 60, 420, 380);
    EXPECT_TRUE(e.bands().empty());
}

TEST(WeightsChart, PartAtAPixel) {
    const WeightsChart c = chart({0.25, 0.375, 0.375});
    struct Case {
        int X, Y, part;
    };
    // Left and top edges belong to a rectangle, right and bottom ones to the next or to none.
    const Case cases[] = {
        {20, 60, 0},   {119, 379, 0},  {120, 60, 1},  {419, 219, 1},  {419, 220, 2},
        {300, 379, 2}, {420, 220, -1}, {19, 100, -1}, {100, 380, -1}, {200, 59, -1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.part_at(k.X, k.Y), k.part) << k.X << ", " << k.Y;
    // No block when w0 = 0: the first band starts at the left edge.
    EXPECT_EQ(chart({0, 1}).part_at(20, 60), 1);
}

TEST(WeightsChart, OverlappingBandsShowTheOneDrawnLast) {
    // Weights 0.5, -0.25, 0.75: boundaries at 60, 220, 140, 380. Band 2 runs upwards over rows
    // 140..219, covering the lower part of band 1; band 3 covers rows 140..379.
    const WeightsChart c = chart({0, 0.5, -0.25, 0.75});
    expect_rect(c.bands()[1], 20, 220, 420, 140);
    EXPECT_TRUE(c.bands()[1].contains(200, 140));
    EXPECT_FALSE(c.bands()[1].contains(200, 220));
    EXPECT_EQ(c.part_at(200, 100), 1);
    EXPECT_EQ(c.part_at(200, 150), 3);
    EXPECT_EQ(c.part_at(200, 379), 3);
}

} // namespace
