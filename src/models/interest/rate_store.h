#pragma once

#include <array>
#include <cstdint>

// The fixed tables of simulated paths. Simulation k (1..max_paths) owns one row of short rates
// and one row of bond prices, indexed by the pixel column 0..max_column of the plot it was
// computed for. The tables live as long as the window that owns them; nothing is allocated per
// simulation, and clearing only forgets rows by lowering the count.
inline constexpr int max_paths = 2000;
inline constexpr int max_column = 2000;
inline constexpr int column_count = max_column + 1;

using RateRow = std::array<double, column_count>;

struct RateStore {
    int sim_count = 0;
    std::array<RateRow, max_paths> rate_paths{};
    std::array<RateRow, max_paths> price_curves{};

    // How often each row of rates has been written, counted by the writer (rates_written). A
    // reader that keeps something worked out from a row, such as its sum, sees by it whether
    // the row has changed since.
    std::array<std::uint32_t, max_paths> rate_writes{};
    void rates_written(int k) { ++rate_writes[k - 1]; }

    // Rows count from 1.
    RateRow& rates(int k) { return rate_paths[k - 1]; }
    const RateRow& rates(int k) const { return rate_paths[k - 1]; }
    RateRow& prices(int k) { return price_curves[k - 1]; }
    const RateRow& prices(int k) const { return price_curves[k - 1]; }
};

// The columns of a row that a time grid from column first to column last may use: those within
// 0..max_column. Columns beyond a very wide plot are neither simulated nor drawn.
struct ColumnRange {
    int first = 0;
    int last = -1; // empty when last < first
};

ColumnRange clamp_columns(int first, int last);
