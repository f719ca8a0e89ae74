#pragma once

#include "numeric/extended.h"

#include <QString>

#include <functional>

class Canvas;

// One straight axis on a canvas: its line, tick marks at multiples of 1, 2 or 5 times a power of
// ten about `spacing` pixels apart, and a number label at each tick. `start` and `end` are the
// pixels (columns of a horizontal axis, rows of a vertical one) of the two ends, standing for the
// world values `start_value` and `end_value`; `position` is the row (or column) the axis lies on.
// The canvas's pen, font colour and brush style are left as they were.
void draw_axes(bool horizontal, Canvas& canvas, int start, double start_value, double end_value,
               int end, int position, int spacing, int line_colour, int label_colour);

// Each tick that draw_axes draws for the same arguments, in its order: the tick's pixel along
// the axis and its label text. A plot uses it to keep other text clear of the labels.
void for_each_tick(int start, double start_value, double end_value, int end, int spacing,
                   const std::function<void(int pixel, const QString& label)>& visit);

// The tick step for a raw step: the next of 2p, 5p or 10p above |raw| (p a power of ten).
extended nice_step(extended raw);

// A tick's label: four significant digits, thousands written with "k" and millions with "m".
QString tick_label(double value);
