#include "models/interest/time_axis_ui.h"

void keep_time_axis(TAbstractForm& form) {
    form.view_left = -1;
    form.view_right = 11;
}

// The plot window's pan and zoom are told to leave the time axis alone, so their repaint is
// already the final one.
void pan_value_axis(TAbstractForm& form, MouseButton button, ShiftState shift, int X, int Y) {
    form.drag_start_x = X;
    form.TAbstractForm::FormMouseUp(button, shift, X, Y);
    keep_time_axis(form);
}

void zoom_value_axis(TAbstractForm& form, ShiftState shift, int wheel_delta, QPoint screen_pos,
                     bool& handled) {
    const bool zoom_time = form.zoom_x;
    form.zoom_x = false;
    form.TAbstractForm::FormMouseWheel(shift, wheel_delta, screen_pos, handled);
    form.zoom_x = zoom_time;
    keep_time_axis(form);
}
