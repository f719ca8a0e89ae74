#include "models/brownian/ui/path_drawing_ui.h"

#include "plot/abstract_form.h"

#include <cmath>

namespace {
constexpr unsigned left_side = 1;
constexpr unsigned right_side = 2;
constexpr unsigned above_side = 4;
constexpr unsigned below_side = 8;

// A table costs some twenty evaluations of the mapping per pixel: worth it for paths of many
// more points than the picture has pixels.
constexpr std::int64_t points_per_table_pixel = 16;

double finite_or_zero(double v) {
    return std::isfinite(v) ? v : 0;
}
} // namespace

PathDrawing::PathDrawing(TAbstractForm& form, std::int64_t points)
    : form_(form), width_(form.canvas().width()), height_(form.canvas().height()),
      reducer_(width_, height_, out_) {
    if (points < points_per_table_pixel * (width_ + height_))
        return;
    // The tables cover the picture and a pixel beyond each edge; a value beyond them lies
    // beyond the picture.
    if (form.view_right > form.view_left && form.frame_right > form.frame_left && !form.log_x)
        columns_.emplace(
            [&](double t) { return form.integerx(t); },
            [&](int p) { return finite_or_zero((form.realx(p - 1) + form.realx(p)) / 2); }, -1,
            width_);
    if (form.view_top > form.view_bottom && form.frame_bottom > form.frame_top && !form.log_y)
        rows_.emplace(
            [&](double w) { return form.integery(-w); },
            [&](int p) { return finite_or_zero(-(form.realy(p - 1) + form.realy(p)) / 2); }, -1,
            height_);
}

PathDrawing::Point PathDrawing::map(double t, double y) {
    Point p{t, y, 0, 0, true, true, 0};
    if (!columns_) {
        p.x = form_.integerx(t);
    } else if (t >= columns_->low() && t < columns_->high()) {
        column_ = column_found_ ? columns_->step_to(t, column_) : columns_->find(t);
        column_found_ = true;
        p.x = column_;
    } else {
        p.have_x = false;
        column_found_ = false;
        p.out |= t < columns_->low() ? left_side : right_side;
    }
    const double w = -y;
    if (!rows_) {
        p.row = form_.integery(y);
    } else if (w >= rows_->low() && w < rows_->high()) {
        row_ = row_found_ ? rows_->step_to(w, row_) : rows_->find(w);
        row_found_ = true;
        p.row = row_;
    } else {
        p.have_row = false;
        row_found_ = false;
        p.out |= w < rows_->low() ? above_side : below_side;
    }
    if (p.have_x)
        p.out |= (p.x < 0 ? left_side : 0U) | (p.x >= width_ ? right_side : 0U);
    if (p.have_row)
        p.out |= (p.row < 0 ? above_side : 0U) | (p.row >= height_ ? below_side : 0U);
    return p;
}

void PathDrawing::resolve(Point& p) const {
    if (!p.have_x) {
        p.x = form_.integerx(p.t);
        p.have_x = true;
    }
    if (!p.have_row) {
        p.row = form_.integery(p.y);
        p.have_row = true;
    }
}

void PathDrawing::pass(const Point& p) {
    reducer_.add({p.x, p.row});
}

void PathDrawing::note_held() {
    const Point& h = held_point_;
    if (columns_ && rows_ && h.have_x && h.have_row && h.x >= columns_->first() &&
        h.x <= columns_->last() && h.row >= rows_->first() && h.row <= rows_->last())
        same_ = {columns_->lowest_of(h.x), columns_->lowest_of(h.x + 1), rows_->lowest_of(h.row),
                 rows_->lowest_of(h.row + 1)};
    else
        same_ = {};
}

void PathDrawing::add_mapped(double t, double y) {
    Point p = map(t, y);
    if (!started_) {
        resolve(p);
        pass(p);
        kept_out_ = p.out;
        started_ = true;
        // The last point passed on stands for the previous one until a point is held.
        held_point_ = p;
        note_held();
        return;
    }
    // The same pixel as the point before it: a line of no length, nothing to draw.
    if (p.have_x && p.have_row && held_point_.have_x && held_point_.have_row &&
        p.x == held_point_.x && p.row == held_point_.row)
        return;
    if (!held_) {
        held_point_ = p;
        held_ = true;
        note_held();
        return;
    }
    if ((kept_out_ & held_point_.out & p.out) != 0) {
        // The held point and both its neighbours lie beyond one edge: it changes nothing drawn.
        held_point_ = p;
        note_held();
        return;
    }
    resolve(held_point_);
    pass(held_point_);
    kept_out_ = held_point_.out;
    held_point_ = p;
    note_held();
}

const std::vector<PixelPoint>& PathDrawing::finish() {
    if (held_) {
        resolve(held_point_);
        pass(held_point_);
        held_ = false;
    }
    reducer_.finish();
    return out_;
}
