#pragma once

#include "models/brownian/ui/path_drawing_ui.h"

#include <cstdint>
#include <optional>

class TAbstractForm;
struct PathPoint;

// The box of the points of a path, in axis values.
struct BrownianPathBox {
    double t_low, t_high, y_low, y_high;
};

// Adds a path's box to the paint's drawn extent: the extent is a box, so two opposite corners
// note what every point would, in one call each in place of one per point.
void note_path_box(TAbstractForm& form, const BrownianPathBox& box);

// Draws the points of one path on a window's canvas, in order, with its pen, and notes their
// box: through the reduced polyline of a PathDrawing for a solid thin pen, segment by segment
// otherwise. The polyline goes to the canvas, and the box to the drawn extent and to `noted`,
// when the pen is destroyed.
class BrownianPathPen {
  public:
    BrownianPathPen(TAbstractForm& form, std::int64_t points,
                    std::optional<BrownianPathBox>& noted);
    ~BrownianPathPen();
    BrownianPathPen(const BrownianPathPen&) = delete;
    BrownianPathPen& operator=(const BrownianPathPen&) = delete;

    // Draws points begin .. end - 1 of a path with the levels y (indexed by step), their times
    // made by repeated addition of dt from t, the time of point begin - 1 (any value for
    // begin = 0, which starts at time 0); t ends as the time of point end - 1. The times
    // increase (dt > 0 and every sum moves), so a run's earliest time is its first.
    void draw_run(std::int64_t begin, std::int64_t end, double& t, double dt, const double* y);
    // Nothing more is drawn or noted: the walk was cancelled.
    void abandon();

  private:
    void draw(const PathPoint& point);

    TAbstractForm& form_;
    std::optional<PathDrawing> drawing_;
    // The box of the points drawn since the start of the path.
    BrownianPathBox box_{};
    bool box_started_ = false;
    std::optional<BrownianPathBox>& noted_;
};
