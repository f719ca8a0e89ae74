#pragma once

#include "models/fdm/model/fdm_solver.h"

#include <optional>

// The early-exercise boundary of an American grid as its nodes arrive: in each time column,
// the midpoint between the neighbouring nodes where exercising and holding meet, one for a
// region exercised below the boundary (edge 0, a put's) and one for a region above it (edge 1,
// a call's). Only the first meeting of each kind in a column counts.
class ExerciseBoundary {
  public:
    struct Column {
        double t = 0;
        double S[2] = {0, 0};
        bool found[2] = {false, false};
    };

    // Forgets every column, for a new grid.
    void clear();
    // The next node of the grid; the nodes of a column arrive from the highest price down.
    void note(const FdmNode& node);
    // Column k, 0..fdm_max_steps.
    const Column& column(int k) const { return columns_[k]; }

  private:
    Column columns_[fdm_max_steps + 1];
    std::optional<FdmNode> previous_;
};
