/*
 * Shortens a pixel polyline in two chained stages, one point at a time. `add` keeps one point back
 * until its successor shows whether it matters, and passes the survivors to `run_add`, which
 * gathers moves along one column or row as a range instead of points. `flush_run` turns such a
 * range into at most three points. `finish` has to follow the last point, or the held point and
 * the open run never reach the output.
 */
#include "plot/pixel_polyline.h"

#include <algorithm>

namespace {
// One bit per side, so the AND of several outcodes is nonzero exactly when the points share a
// side.
constexpr unsigned left_side = 1;
constexpr unsigned right_side = 2;
constexpr unsigned above_side = 4;
constexpr unsigned below_side = 8;
} // namespace

PixelPolylineReducer::PixelPolylineReducer(int width, int height, std::vector<PixelPoint>& out)
    : width_(width), height_(height), out_(out) {}

unsigned PixelPolylineReducer::outcode(PixelPoint p) const {
    return (p.x < 0 ? left_side : 0U) | (p.x >= width_ ? right_side : 0U) |
           (p.y < 0 ? above_side : 0U) | (p.y >= height_ ? below_side : 0U);
}

bool PixelPolylineReducer::near(PixelPoint p) const {
    return p.x >= -far_margin && p.y >= -far_margin && p.x <= width_ + far_margin &&
           p.y <= height_ + far_margin;
}

void PixelPolylineReducer::add(PixelPoint p) {
    if (seen_ == 0) {
        kept_ = p;
        run_add(p);
        seen_ = 1;
    } else if (seen_ == 1) {
        held_ = p;
        seen_ = 2;
    } else if ((outcode(kept_) & outcode(held_) & outcode(p)) != 0) {
        // kept_ -> held_ -> p all lie beyond one edge: held_ changes nothing drawn.
        held_ = p;
    } else {
        run_add(held_);
        kept_ = held_;
        held_ = p;
    }
}

// The last point is passed on even off the picture, because the pen must end there. The resets let
// the next `add` start a new polyline.
void PixelPolylineReducer::finish() {
    if (seen_ == 2)
        run_add(held_);
    seen_ = 0;
    flush_run();
    started_ = false;
}

void PixelPolylineReducer::run_add(PixelPoint p) {
    if (!started_) {
        out_.push_back(p);
        started_ = true;
        start_ = p;
        axis_ = Axis::None;
        return;
    }
    const PixelPoint end = axis_ == Axis::None     ? start_
                           : axis_ == Axis::Column ? PixelPoint{start_.x, last_}
                                                   : PixelPoint{last_, start_.y};
    if (p == end)
        return; // a line of no length inks nothing
    const bool both_near = near(start_) && near(p);
    if (axis_ == Axis::None) {
        if (both_near && p.x == start_.x) {
            axis_ = Axis::Column;
            lo_ = hi_ = last_ = start_.y;
        } else if (both_near && p.y == start_.y) {
            axis_ = Axis::Row;
            lo_ = hi_ = last_ = start_.x;
        } else {
            out_.push_back(p);
            start_ = p;
            return;
        }
        last_inked_ = false;
    } else if (!(both_near && (axis_ == Axis::Column ? p.x == start_.x : p.y == start_.y))) {
        // Flushing leaves no axis and moves start_ to the run's end, so the repeated call cannot
        // come back here.
        flush_run();
        run_add(p);
        return;
    }
    // The run goes on to v: the rows (columns) inked before its end are [lo, hi] but for its
    // end when that is a new extreme.
    const int v = axis_ == Axis::Column ? p.y : p.x;
    // Tested before the range is widened, or v would always count as inked.
    last_inked_ = lo_ <= v && v <= hi_;
    lo_ = std::min(lo_, v);
    hi_ = std::max(hi_, v);
    last_ = v;
}

void PixelPolylineReducer::flush_run() {
    if (axis_ == Axis::None)
        return;
    const auto point = [this](int v) {
        return axis_ == Axis::Column ? PixelPoint{start_.x, v} : PixelPoint{v, start_.y};
    };
    const auto to = [&](int v) {
        const PixelPoint p = point(v);
        if (!(out_.back() == p))
            out_.push_back(p);
    };
    // Rows 5, 8, 6 end on an inked row and give 5, 8, 5, 6. Rows 5, 3, 8 end on a new extreme and
    // give 5, 3, 8, leaving row 8 without ink.
    if (last_inked_) {
        // Both extremes, the one the run ends on last, so that the end is inked on the way.
        if (last_ == lo_) {
            to(lo_);
            to(hi_);
        } else {
            to(hi_);
            to(lo_);
        }
    } else {
        to(last_ == hi_ ? lo_ : hi_);
    }
    to(last_);
    start_ = point(last_);
    axis_ = Axis::None;
}

std::vector<PixelPoint> reduce_pixel_polyline(std::span<const PixelPoint> points, int width,
                                              int height) {
    std::vector<PixelPoint> out;
    PixelPolylineReducer reducer(width, height, out);
    for (const PixelPoint p : points)
        reducer.add(p);
    reducer.finish();
    return out;
}
