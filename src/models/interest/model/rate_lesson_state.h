#pragma once

#include "models/interest/model/column_row.h"
#include "models/interest/model/path_model.h"
#include "models/interest/model/time_grid.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a lesson keeps of the short-rate model, as plain data.
//
// The stored paths are kept as runs: paths drawn one after another from the random source with
// the same process, on the same time grid, their curves made the same way. Path i of a run
// (counted from 0) drew its deviates from the seed the run starts from, moved on by the draws of
// the i paths before it, so a run of 500 paths is a handful of numbers, and the paths are made
// again from their own random numbers exactly as they were simulated. A run's r0, a, b and sigma,
// and its curve's settings, are kept only where they differ from the panel; where they are left
// out the run takes the panel's.

// r0, a, b and sigma, in this order, as a run and the panel list them.
inline constexpr int parameter_count = 4;
double& parameter(PathModel& m, int i);
double parameter(const PathModel& m, int i);

// What a run that leaves a value out takes from the panel; nothing where a box is not a number.
struct PanelValues {
    std::array<std::optional<double>, parameter_count> values; // r0, a, b, sigma
    std::optional<PriceSettings> curve;
};

struct PathRun {
    std::uint32_t seed = 0;
    int count = 0;
    RateModel model = RateModel::Vasicek;
    TimeGrid grid;
    std::array<std::optional<double>, parameter_count> values; // r0, a, b, sigma
    // The drawing of the Hull-White level the run followed, when not the one on the window.
    std::optional<std::uint32_t> revision;
    std::optional<PriceSettings> curve;
    // Hull-White rates that the level cannot make again: one row per path over grid.columns.
    std::vector<std::vector<double>> rates;
};

// A drawing of the Hull-White level on the grid it was drawn on.
struct TendencyDrawing {
    std::uint32_t revision = 0;
    TimeGrid grid;
    RateRow levels{};
};

// The level on the window and the earlier drawings that stored paths still follow.
struct TendencyState {
    TendencyDrawing current;
    std::vector<TendencyDrawing> earlier;
};

struct RateLessonState {
    // Nothing: the level the window starts with, 0.02 everywhere, never drawn.
    std::optional<TendencyState> tendency;
    std::vector<PathRun> runs;
    // The mean under "Mean" (nothing: the label reads "Mean").
    std::optional<double> mean;
};

// What is wrong with the runs' values, or empty: counts from 1 to max_paths and at most
// max_paths in all, a model's item number, sigma >= 0, kept rates only for Hull-White and of the
// run's shape. A checked list loads without an error.
std::string check_runs(const std::vector<PathRun>& runs);
