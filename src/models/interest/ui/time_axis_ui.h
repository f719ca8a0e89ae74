#pragma once

#include "plot/abstract_form.h"

struct RateStore;

// The short-rate and price windows keep their time axis at -1..11 years, so that every stored
// column of a path or price curve stays on the pixel column it was computed for; only their value
// axes pan and zoom.

void keep_time_axis(TAbstractForm& form);

// The end of a drag that a press started (form.dragging): pans the value axis only.
void pan_value_axis(TAbstractForm& form, MouseButton button, ShiftState shift, int X, int Y);

// A wheel step: zooms the value axis only.
void zoom_value_axis(TAbstractForm& form, ShiftState shift, int wheel_delta, QPoint screen_pos,
                     bool& handled);

// Home: frames the stored rows (the rates, or the price curves) on the value axis, with the plot
// window's margin, beside whatever else the paint drew; the time axis stays.
void fit_value_axis(TAbstractForm& form, const RateStore& store, bool prices);
