/*
 * Takes a path's points in step order and turns them into one line and one bounding box. draw_run
 * feeds each point either to a PathDrawing, which holds the line back until the destructor, or
 * straight to the canvas. Step 0 starts the box, later points widen it, and the destructor hands
 * over what was gathered unless abandon came first.
 */
#include "models/brownian/ui/brownian_path_pen_ui.h"

#include "models/brownian/model/brownian_path.h"
#include "plot/abstract_form.h"

#include <algorithm>
#include <vector>

void note_path_box(TAbstractForm& form, const BrownianPathBox& box) {
    form.note_drawn(box.t_low, box.y_low);
    form.note_drawn(box.t_high, box.y_high);
}

BrownianPathPen::BrownianPathPen(TAbstractForm& form, std::int64_t points,
                                 std::optional<BrownianPathBox>& noted)
    : form_(form), noted_(noted) {
    // The reduced polyline inks what every segment would only for a solid pen one pixel wide.
    const Pen& pen = form.canvas().pen;
    if (pen.style == PenStyle::Solid && pen.width <= 1)
        drawing_.emplace(form, points);
}

void BrownianPathPen::draw(const PathPoint& point) {
    if (drawing_) {
        drawing_->add(point.t, point.y);
    } else {
        // The pen moves to the start and draws to each later point.
        Canvas& c = form_.canvas();
        if (point.step == 0)
            c.move_to(form_.integerx(point.t), form_.integery(point.y));
        else
            c.line_to(form_.integerx(point.t), form_.integery(point.y));
    }
    if (point.step == 0) {
        box_ = {point.t, point.t, point.y, point.y};
        box_started_ = true;
        return;
    }
    box_.t_low = std::min(box_.t_low, point.t);
    box_.t_high = std::max(box_.t_high, point.t);
    box_.y_low = std::min(box_.y_low, point.y);
    box_.y_high = std::max(box_.y_high, point.y);
}

void BrownianPathPen::draw_run(std::int64_t begin, std::int64_t end, double& t, double dt,
                               const double* y) {
    std::int64_t k = begin;
    // Step 0 goes through draw because only there is the box set from a point; later points merely
    // widen it.
    if (k == 0 && k < end) {
        t = 0;
        draw(PathPoint{0, t, y[0]});
        ++k;
    }
    if (k >= end)
        return;
    if (!drawing_) {
        for (; k < end; ++k) {
            t = next_time(t, dt);
            draw(PathPoint{k, t, y[k]});
        }
        return;
    }
    // The same as draw for each point, in one loop with the box held in registers.
    PathDrawing& drawing = *drawing_;
    double y_low = box_.y_low;
    double y_high = box_.y_high;
    double time = t;
    // Times rise along the run, so its two ends bound it without a comparison per point: from t =
    // 0 with dt = 0.25, three points give first = 0.25 and a final time of 0.75.
    const double first = next_time(time, dt);
    for (; k < end; ++k) {
        time = next_time(time, dt);
        const double v = y[k];
        drawing.add(time, v);
        y_low = std::min(y_low, v);
        y_high = std::max(y_high, v);
    }
    box_.t_low = std::min(box_.t_low, first);
    box_.t_high = std::max(box_.t_high, time);
    box_.y_low = y_low;
    box_.y_high = y_high;
    t = time;
}

// With both cleared the destructor does nothing; segments already sent straight to the canvas stay
// there.
void BrownianPathPen::abandon() {
    drawing_.reset();
    box_started_ = false;
}

BrownianPathPen::~BrownianPathPen() {
    if (drawing_) {
        // The reference points into drawing_, so drawing_ must stay alive until the loop ends.
        const std::vector<PixelPoint>& line = drawing_->finish();
        Canvas& c = form_.canvas();
        if (!line.empty())
            c.move_to(line.front().x, line.front().y);
        for (std::size_t i = 1; i < line.size(); ++i)
            c.line_to(line[i].x, line[i].y);
    }
    // Without a step 0 there is no box, and noted_ keeps what it held.
    if (box_started_) {
        noted_ = box_;
        note_path_box(form_, box_);
    }
}
