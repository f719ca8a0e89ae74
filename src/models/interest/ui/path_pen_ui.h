#pragma once

#include "platform/canvas.h"

// Draws a polyline point by point on a canvas: a move to the first point and a line to each
// later one. A run of points along one pixel row is drawn as one line, which sets exactly the
// pixels of its unit steps (each line leaves out its end point) and is much cheaper.
class PathPen {
  public:
    explicit PathPen(Canvas& canvas) : canvas_(canvas) {}
    ~PathPen() { finish(); }
    PathPen(const PathPen&) = delete;
    PathPen& operator=(const PathPen&) = delete;

    void point(int x, int y) {
        if (!started_) {
            canvas_.move_to(x, y);
            started_ = true;
            at_x_ = x;
            at_y_ = y;
            return;
        }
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

    // Draws the line still held back; the pen then stands on the last point.
    void finish() {
        if (!pending_)
            return;
        canvas_.line_to(pending_x_, pending_y_);
        at_x_ = pending_x_;
        at_y_ = pending_y_;
        pending_ = false;
    }

  private:
    Canvas& canvas_;
    bool started_ = false;
    bool pending_ = false;
    int at_x_ = 0, at_y_ = 0;           // where the canvas's pen stands
    int pending_x_ = 0, pending_y_ = 0; // end of the line not yet drawn
};

// The polyline through (x_of(k), rows[k]), k = 0 .. count - 1: a move to the first point and a
// line to each later one. Where the points stand in consecutive columns, as a path drawn on the
// grid it was made on does, they go to the canvas as column polylines; the line between two such
// runs is drawn on its own.
template <class XOf> void draw_column_path(Canvas& canvas, XOf x_of, const int* rows, int count) {
    int k = 0;
    while (k < count) {
        int end = k + 1;
        while (end < count && x_of(end) == x_of(end - 1) + 1)
            ++end;
        if (k > 0)
            canvas.line_to(x_of(k), rows[k]);
        canvas.column_polyline(x_of(k), rows + k, end - k);
        k = end;
    }
}
