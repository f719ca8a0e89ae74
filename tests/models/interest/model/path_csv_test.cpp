// The stored paths as CSV text: times are the grid's exact times to 15 significant digits (no
// -6e-16 for time 0, no 0.09999999999999937 for 0.1), results keep every bit.

#include "models/interest/model/path_csv.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// Two paths on the grid of a plot of 1200 columns for time -1..11 (dt = 0.01, time 0 at column
// 100) or of the window's first 892 columns (time 0 at column 74, dt = 12 / 892).
std::unique_ptr<RateStore> two_paths() {
    auto store = std::make_unique<RateStore>();
    store->sim_count = 2;
    store->rates(1).fill(0.1 + 0.2); // 0.30000000000000004, written in full
    store->rates(2).fill(0.02);
    store->prices(1).fill(100);
    store->prices(2).fill(1.0 / 3);
    return store;
}
} // namespace

TEST(PathCsv, TimesAreTheGridsExactTimesAndResultsKeepEveryDigit) {
    const auto store = two_paths();
    // Times (12 c - W) / W by hand: W = 1200 gives -0.01, 0, 0.01 at columns 99 to 101 and 0.1
    // at column 110.
    const TimeGrid hundredths{0, 1200, -1, 11, {99, 101}};
    EXPECT_EQ(stored_paths_csv(*store, StoredRow::Rates, hundredths).csv(),
              "column,t,rate_1,rate_2\r\n"
              "99,-0.01,0.30000000000000004,0.02\r\n"
              "100,0,0.30000000000000004,0.02\r\n"
              "101,0.01,0.30000000000000004,0.02\r\n");
    const TimeGrid tenth{0, 1200, -1, 11, {110, 110}};
    EXPECT_EQ(stored_paths_csv(*store, StoredRow::Prices, tenth).csv(),
              "column,t,price_1,price_2\r\n"
              "110,0.1,100,0.3333333333333333\r\n");
    // W = 892: -4 / 892 = -0.004484304932735426..., 8 / 892 = 0.008968609865470852...,
    // 8924 / 892 = 10.004484304932735..., each to 15 digits.
    const TimeGrid first_width{0, 892, -1, 11, {74, 75}};
    EXPECT_EQ(stored_paths_csv(*store, StoredRow::Rates, first_width).csv(),
              "column,t,rate_1,rate_2\r\n"
              "74,-0.00448430493273543,0.30000000000000004,0.02\r\n"
              "75,0.00896860986547085,0.30000000000000004,0.02\r\n");
    const TimeGrid last_column{0, 892, -1, 11, {818, 818}};
    EXPECT_EQ(stored_paths_csv(*store, StoredRow::Rates, last_column).csv(),
              "column,t,rate_1,rate_2\r\n"
              "818,10.0044843049327,0.30000000000000004,0.02\r\n");
}
