/*
 * Joins points into lines, merging steps that continue along one pixel row; the newest line waits
 * until finish() draws it.
 */
#include "models/interest/path_pen_ui.h"

#include "platform/canvas.h"

void PathPen::point(int x, int y) {
    if (!started_) {
        canvas_.move_to(x, y);
        started_ = true;
        at_x_ = x;
        at_y_ = y;
        return;
    }
    // From x 3 with 5 pending, 8 extends the line; 4 gives (4 - 5) * (5 - 3) = -2, a reversal, so
    // the line to 5 is drawn first.
    const bool along_row = pending_ && pending_y_ == at_y_ && y == at_y_ &&
                           (x - pending_x_) * (pending_x_ - at_x_) >= 0;
    if (along_row) {
        pending_x_ = x;
        return;
    }
    finish();
    pending_ = true;
    pending_x_ = x;
    pending_y_ = y;
}

void PathPen::finish() {
    if (!pending_)
        return;
    canvas_.line_to(pending_x_, pending_y_);
    at_x_ = pending_x_;
    at_y_ = pending_y_;
    pending_ = false;
}
