#pragma once

#include "models/brownian/model/pixel_axis.h"
#include "plot/pixel_polyline.h"

#include <cstdint>
#include <optional>
#include <vector>

class TAbstractForm;

// The points of a path mapped to the window's pixels and reduced to the polyline that inks the
// same pixels (plot/pixel_polyline.h), for a solid pen one pixel wide. A path of millions of
// points then costs the canvas a few thousand lines.
//
// Mapping is the window's own (integerx, integery), looked up in tables of pixel boundaries
// when the path is long enough to pay for them (models/brownian/model/pixel_axis.h). A point off
// the picture is mapped only when it matters: points that lie beyond one edge of the picture with
// both their neighbours ink nothing and are left out before they are mapped.
class PathDrawing {
  public:
    // For a path of about `points` points in `form`'s present view and picture size.
    PathDrawing(TAbstractForm& form, std::int64_t points);

    void add(double t, double y) {
        // Most points of a dense path land on the pixel of the point before them, which draws
        // nothing: four comparisons with that pixel's bounds settle them.
        const double w = -y;
        if (t >= same_.t_low && t < same_.t_high && w >= same_.w_low && w < same_.w_high)
            return;
        add_mapped(t, y);
    }
    // The reduced polyline of every point added: the pen moves to the first, lines go to the
    // others.
    const std::vector<PixelPoint>& finish();

  private:
    struct Point {
        double t, y;
        int x, row;
        bool have_x, have_row;
        unsigned out; // sides of the picture the point lies beyond
    };
    void add_mapped(double t, double y);
    // Sets same_ from held_point_.
    void note_held();
    Point map(double t, double y);
    void resolve(Point& p) const;
    void pass(const Point& p);

    const TAbstractForm& form_;
    int width_;
    int height_;
    std::optional<PixelAxis> columns_;
    std::optional<PixelAxis> rows_; // of -y, so that the map is non-decreasing
    int column_ = 0;
    int row_ = 0;
    bool column_found_ = false;
    bool row_found_ = false;

    std::vector<PixelPoint> out_;
    PixelPolylineReducer reducer_;
    bool started_ = false;
    unsigned kept_out_ = 0;
    bool held_ = false;
    Point held_point_{};
    // The values of t and w = -y that map to held_point_'s pixel, when both tables hold it;
    // empty ranges otherwise.
    struct PixelBounds {
        double t_low = 1, t_high = 0, w_low = 1, w_high = 0;
    };
    PixelBounds same_;
};
