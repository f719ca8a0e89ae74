#pragma once

#include "models/interest/model/time_grid.h"

#include <optional>
#include <string>

// What the short-rate window tells the windows that follow it: the price window shows time on
// the same pixel columns, so it takes the short-rate window's width and time view; the
// convergence chart discounts the stored paths with the panel's nominal, lambda and sigma.

// The short-rate window's left edge, width, frames and time view, handed to the price window by
// "Price Form" and applied when the price window is next shown.
struct PricePlacement {
    int left = 0;
    int frame_left = 0;
    double view_left = 0;
    int outer_width = 0;
    int frame_right = 0;
    double view_right = 0;
};

// The panel's boxes that the convergence chart reads, as they were typed (a box that is not a
// number is refused when the chart is computed), and the years per pixel column of the plot.
struct ChartInputs {
    std::string nominal = "100";
    std::string lambda = "0";
    std::string sigma = "0.02";
    double dt = 0;
};

struct RateWindowLink {
    // The short-rate plot's time grid as last painted: the rows and times of "Save numbers".
    TimeGrid grid;
    // The short-rate window's outer width; 0 before it is made.
    int outer_width = 0;
    std::optional<PricePlacement> placement;
    ChartInputs chart;
};
