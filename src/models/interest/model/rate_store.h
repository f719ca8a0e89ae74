#pragma once

#include "models/interest/model/column_row.h"
#include "models/interest/model/path_model.h"
#include "models/interest/model/time_grid.h"

#include <array>
#include <cstdint>

// The fixed tables of simulated paths. Simulation k (1..max_paths) owns one row of short rates,
// one row of the standard normal deviates that drove it and one row of bond prices, indexed by the
// pixel column 0..max_column of the plot it was computed for, the time grid of that plot, the
// model and parameters it was simulated with, the state of the random source its deviates were
// drawn from, and the settings its price curve was last made with. The tables live as long as the
// window that owns them; nothing is allocated per simulation, and clearing only forgets rows by
// lowering the count.
inline constexpr int max_paths = 2000;

struct RateStore {
    int sim_count = 0;
    std::array<RateRow, max_paths> rate_paths{};
    std::array<RateRow, max_paths> price_curves{};
    std::array<RateRow, max_paths> path_normals{};
    std::array<TimeGrid, max_paths> time_grids{};
    std::array<PathModel, max_paths> path_models{};
    std::array<std::uint32_t, max_paths> start_seeds{};
    std::array<PriceSettings, max_paths> curve_settings{};

    // How often each row of rates has been written, counted by the writer (rates_written). A
    // reader that keeps something worked out from a row, such as its sum, sees by it whether
    // the row has changed since.
    std::array<std::uint32_t, max_paths> rate_writes{};
    void rates_written(int k) { ++rate_writes[k - 1]; }

    // Rows count from 1.
    RateRow& rates(int k) { return rate_paths[k - 1]; }
    const RateRow& rates(int k) const { return rate_paths[k - 1]; }
    RateRow& normals(int k) { return path_normals[k - 1]; }
    const RateRow& normals(int k) const { return path_normals[k - 1]; }
    RateRow& prices(int k) { return price_curves[k - 1]; }
    const RateRow& prices(int k) const { return price_curves[k - 1]; }
    TimeGrid& grid(int k) { return time_grids[k - 1]; }
    const TimeGrid& grid(int k) const { return time_grids[k - 1]; }
    PathModel& model(int k) { return path_models[k - 1]; }
    const PathModel& model(int k) const { return path_models[k - 1]; }
    std::uint32_t& seed(int k) { return start_seeds[k - 1]; }
    std::uint32_t seed(int k) const { return start_seeds[k - 1]; }
    PriceSettings& curve(int k) { return curve_settings[k - 1]; }
    const PriceSettings& curve(int k) const { return curve_settings[k - 1]; }
};
