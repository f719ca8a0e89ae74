/*
 * Lets a form's value axis pan, zoom and fit while its time axis stays put. Each operation first
 * cancels the horizontal part, then calls the TAbstractForm version by qualified name, so a form's
 * own override is not entered again. The time limits are set once more at the end.
 */
#include "models/interest/ui/time_axis_ui.h"

#include "models/interest/model/rate_store.h"

#include <cmath>

void keep_time_axis(TAbstractForm& form) {
    form.view_left = -1;
    form.view_right = 11;
}

// The plot window's pan and zoom are told to leave the time axis alone, so their repaint is
// already the final one.
void pan_value_axis(TAbstractForm& form, MouseButton button, ShiftState shift, int X, int Y) {
    // Moving the start to the release point makes the horizontal drag distance zero.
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

void fit_value_axis(TAbstractForm& form, const RateStore& store, bool prices) {
    for (int k = 1; k <= store.sim_count; ++k) {
        const RateRow& row = prices ? store.prices(k) : store.rates(k);
        const ColumnRange range = store.grid(k).columns;
        // A row with no finite value leaves low above high and adds nothing to the fit.
        double low = INFINITY, high = -INFINITY;
        for (int c = range.first; c <= range.last; ++c)
            if (std::isfinite(row[c])) {
                low = std::min(low, row[c]);
                high = std::max(high, row[c]);
            }
        if (low <= high) {
            // Both extremes are noted at the row's first time, as only their heights matter here.
            const double t = store.grid(k).time(range.first);
            form.note_drawn(t, low);
            form.note_drawn(t, high);
        }
    }
    const bool zoom_time = form.zoom_x;
    form.zoom_x = false;
    form.TAbstractForm::fit_view();
    form.zoom_x = zoom_time;
    keep_time_axis(form);
}
