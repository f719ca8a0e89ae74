#pragma once

#include <span>
#include <vector>

// A polyline in integer pixels, drawn as the canvas draws it: the pen moves to the first point
// and draws a solid one-pixel line to each later point, each line inking its Bresenham pixels
// from its start up to, but not including, its end. A dense path (millions of points across a
// thousand columns) mostly draws short lines within one column or far off the picture; the
// reducer below gives a much shorter polyline that inks exactly the same pixels of a width x
// height picture and leaves the pen on the same last point.
//
// Two reductions, both exact:
//
// 1. Off the picture. Let the outcode of a point say on which sides of the picture
//    [0, width) x [0, height) it lies (left, right, above, below). A line whose two ends share a
//    side inks nothing on the picture: every pixel of a Bresenham line lies within the box of
//    its ends, and the canvas's clipping of very long lines keeps them there too. So a point
//    that shares a side with both its neighbours is dropped: the three lines it takes part in,
//    before and after, all ink nothing.
//
// 2. Runs along one column (or one row). Consecutive points (x, y_0), (x, y_1), ..., (x, y_n)
//    ink the union of the half-open intervals [y_i, y_{i+1}) (taken in the direction of travel),
//    which is every row from lo = min y_i to hi = max y_i, except y_n itself when y_n is a new
//    extreme that the run reaches only at its end. Three lines at most ink the same rows and end
//    at y_n:
//      y_n inked:      y_0 -> far extreme -> near extreme -> y_n   (near = the extreme y_n is not,
//                                                                   or either when inside)
//      y_n not inked:  y_0 -> the other extreme -> y_n
//    with repeated points left out. A run along one row is the same with x and y exchanged.
//    Lines with an end far outside the picture (more than far_margin pixels) are clipped by the
//    canvas before they are drawn and ink their clipped end; a run never includes such a point.
//
// The reduction is exact only for a solid pen one pixel wide: a dashed or dotted pen counts its
// pattern along every line drawn, and a wide pen is not drawn pixel by pixel.

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(PixelPoint a, PixelPoint b) { return a.x == b.x && a.y == b.y; }
};

// Feeds points one by one and collects the reduced polyline in `out` (appended to). Memory stays
// bounded by the output, so a path of millions of points can be reduced as it is made.
class PixelPolylineReducer {
  public:
    // Distance beyond the picture's edges at which the canvas starts to clip lines.
    static constexpr int far_margin = 1 << 15;

    PixelPolylineReducer(int width, int height, std::vector<PixelPoint>& out);

    // The next point of the polyline; the first one is where the pen starts.
    void add(PixelPoint p);
    // Ends the polyline: what is still held goes to the output.
    void finish();

  private:
    // Stage 1, off the picture: `held_` waits for its successor to decide whether it is kept.
    void run_add(PixelPoint p);
    // Stage 2, runs along one column or row.
    void flush_run();
    unsigned outcode(PixelPoint p) const;
    bool near(PixelPoint p) const;

    int width_;
    int height_;
    std::vector<PixelPoint>& out_;

    // Stage 1.
    int seen_ = 0;      // points added, up to 2
    PixelPoint kept_{}; // the last point passed on to stage 2
    PixelPoint held_{}; // the point after it, not yet decided

    // Stage 2: the run begins at start_ (already in the output) and goes on along one axis.
    enum class Axis { None, Column, Row };
    bool started_ = false;
    PixelPoint start_{};
    Axis axis_ = Axis::None;
    int lo_ = 0;
    int hi_ = 0;
    int last_ = 0;
    bool last_inked_ = false;
};

// The reduced form of a whole polyline (see PixelPolylineReducer).
std::vector<PixelPoint> reduce_pixel_polyline(std::span<const PixelPoint> points, int width,
                                              int height);
