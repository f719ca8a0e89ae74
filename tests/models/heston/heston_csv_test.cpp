// A hand-filled frequency table read back from its CSV rows. Values and their slots (bins of
// width 1 from 0 to 3): -1 below, 0.5 in bin 0, 1.5 twice in bin 1, 2.5 in bin 2, 7 above.
// By hand over the four values inside the range (centres 0.5, 1.5, 1.5, 2.5): mean 1.5,
// variance (1 + 0 + 0 + 1) / 4 = 0.5; with K = 1, r = 0: call (0 + 0.5 + 0.5 + 1.5) / 4 = 0.625,
// put (0.5 + 0 + 0 + 0) / 4 = 0.125, three of four centres above K.

#include "models/heston/model/heston_csv.h"
#include "models/heston/model/heston_defaults.h"
#include "strict_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

TEST(HestonCsv, PointRowsBinsAndOutOfRangeCounts) {
    auto filled = std::make_unique<Tfreq>(0, 3, 1);
    for (const double x : {-1.0, 0.5, 1.5, 1.5, 2.5, 7.0})
        filled->add(x);
    // A second point whose values all fall in one bin: no variance, so no moments.
    auto flat = std::make_unique<Tfreq>(0, 3, 1);
    flat->add(1.2);
    flat->add(1.7);
    HestonGrid grid;
    grid.rho_from = -0.5;
    grid.rho_step = 0.5;
    grid.gamma_from = 0.1;
    grid.gamma_step = 1;
    grid.last_rho = 2; // only rho = -0.5 and rho = 0.5 have tables
    grid.last_gamma = 0;
    const Tfreq* tables[] = {filled.get(), nullptr, flat.get()};

    const CsvRows t = read_csv_with_header(
        heston_tables_csv(grid, [&](int i, int) { return tables[i]; }, {1, 0, 1}).csv());
    // Each point: its summary, below, bins 0..3, above.
    ASSERT_EQ(t.rows.size(), 2u * 7);
    const auto& point = t.rows[0];
    EXPECT_EQ(point.at("kind"), "point");
    EXPECT_EQ(csv_double(point.at("rho")), -0.5);
    EXPECT_EQ(point.at("runs"), "6");
    EXPECT_DOUBLE_EQ(csv_double(point.at("mean")), 1.5);
    EXPECT_DOUBLE_EQ(csv_double(point.at("sd")), std::sqrt(0.5));
    EXPECT_DOUBLE_EQ(csv_double(point.at("call_value")), 0.625);
    EXPECT_DOUBLE_EQ(csv_double(point.at("put_value")), 0.125);
    EXPECT_DOUBLE_EQ(csv_double(point.at("prob_above")), 0.75);

    const char* kinds[] = {"below", "bin", "bin", "bin", "bin", "above"};
    const char* counts[] = {"1", "1", "2", "1", "0", "1"};
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(t.rows[r].at("kind"), kinds[r - 1]);
        EXPECT_EQ(t.rows[r].at("count"), counts[r - 1]);
        EXPECT_EQ(t.rows[r].at("shown"), ""); // not smoothed
    }
    EXPECT_EQ(csv_double(t.rows[3].at("price_from")), 1);
    EXPECT_EQ(csv_double(t.rows[3].at("price_to")), 2);
    EXPECT_EQ(csv_double(t.rows[1].at("price_to")), 0);
    EXPECT_EQ(csv_double(t.rows[6].at("price_from")), 3);

    const auto& flat_point = t.rows[7];
    EXPECT_EQ(csv_double(flat_point.at("rho")), 0.5);
    EXPECT_EQ(flat_point.at("runs"), "2");
    EXPECT_EQ(flat_point.at("mean"), "");
    EXPECT_EQ(flat_point.at("call_value"), "");
}

// Grid coordinates are written without the noise of their last bits: rho = 19 x 0.05 - 0.5 is
// 0.45000000000000007 in doubles, gamma = 3 x 0.2 is 0.6000000000000001, and the edges of bin 3
// of width 0.1 from 0 are 0.30000000000000004 and 0.4. The results keep every bit, and the
// estimates over all runs count the value above the range at its price: with K = 0.55 and r = 0
// the call pays nothing on 0.52 (bin 5, centre 0.55), 0.1 on 0.61 (centre 0.65) and 1.45 on the
// 2 above the range: (0 + 0.1 + 1.45) / 3 over all runs, in the money 2 of 3.
TEST(HestonCsv, CoordinatesWithoutNoiseAndEstimatesOverAllRuns) {
    auto t = std::make_unique<Tfreq>(0, 1, 0.1);
    for (const double x : {0.52, 0.61, 2.0})
        t->add(x);
    HestonGrid grid = default_grid();
    grid.last_rho = 19;
    grid.last_gamma = 3;
    const std::string csv = heston_tables_csv(grid,
                                              [&](int i, int j) -> const Tfreq* {
                                                  return i == 19 && j == 3 ? t.get() : nullptr;
                                              },
                                              {0.55, 0, 1})
                                .csv();
    EXPECT_NE(csv.find("\r\n0.45,0.6,point,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n0.45,0.6,bin,3,0.3,0.4,0,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n0.45,0.6,above,,1,,1,"), std::string::npos) << csv;
    const CsvRows rows = read_csv_with_header(csv);
    const auto& point = rows.rows.at(0);
    EXPECT_DOUBLE_EQ(csv_double(point.at("call_value_all_runs")), 1.55 / 3);
    EXPECT_DOUBLE_EQ(csv_double(point.at("prob_above_all_runs")), 2.0 / 3);
    // Inside the range alone: centres 0.55 and 0.65, so the call pays 0.1 / 2 (0.65 - 0.55 is
    // not exact in binary, so a double build lands a few units of the last bit away).
    EXPECT_NEAR(csv_double(point.at("call_value")), 0.05, 1e-15);
}
