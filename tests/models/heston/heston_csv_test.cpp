// A hand-filled frequency table read back from its CSV rows. Values and their slots (bins of
// width 1 from 0 to 3): -1 below, 0.5 in bin 0, 1.5 twice in bin 1, 2.5 in bin 2, 7 above.
// By hand over the four values inside the range (centres 0.5, 1.5, 1.5, 2.5): mean 1.5,
// variance (1 + 0 + 0 + 1) / 4 = 0.5; with K = 1, r = 0: call (0 + 0.5 + 0.5 + 1.5) / 4 = 0.625,
// put (0.5 + 0 + 0 + 0) / 4 = 0.125, three of four centres above K.

#include "models/heston/heston_csv.h"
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
