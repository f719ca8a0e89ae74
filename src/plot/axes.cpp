/*
 * Draws a straight plot axis with labelled ticks on a canvas, horizontal or vertical. The wanted
 * pixel spacing is turned into a value step, rounded up to a round number, and the ticks are
 * walked from near the start value towards the end value, each handed with its pixel and label to
 * a callback. The drawing routine is one such callback, so tick placement itself needs no canvas.
 */
#include "plot/axes.h"

#include "numeric/rounding.h"
#include "platform/canvas.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace {
// A tick more than this many pixels off the canvas is placed at the limit instead.
constexpr extended pixel_limit = 1 << 24;
// No axis, however it is zoomed, draws more ticks than this.
constexpr int max_ticks = 100000;

int tick_pixel(double value, double start_value, double end_value, int start, int end) {
    const extended t = (static_cast<extended>(value) - start_value) /
                           (static_cast<extended>(end_value) - start_value) * (end - start) +
                       start;
    // NaN must be caught before the clamp, which would pass it through to the integer conversion;
    // the clamp in turn keeps that conversion in range.
    if (std::isnan(t))
        return start;
    return static_cast<int>(round_even(std::clamp(t, -pixel_limit, pixel_limit)));
}

bool between(int t, int a, int b) {
    return a <= b ? (t >= a && t <= b) : (t >= b && t <= a);
}
} // namespace

// The sign of raw is dropped. The leading digit picks 2, 5 or 10 times the power of ten p: 30 has
// p = 10 and ratio 3, giving 50. Up to 1, p is taken one decade lower for exact powers, so 1 has p
// = 0.1 and ratio 10, and stays 1.
extended nice_step(extended raw) {
    const extended a = std::fabs(raw);
    const extended l = a == 0 ? 0 : std::log10(a);
    const extended p = l > 0 ? std::pow(10.0L, std::trunc(l)) : std::pow(10.0L, std::trunc(l - 1));
    const extended ratio = a / p;
    const extended n = std::trunc(ratio);
    if (n == 1)
        return 2 * p;
    if (n >= 2 && n <= 4)
        return 5 * p;
    if (n >= 5 && n <= 9)
        return 10 * p;
    return ratio < 1 ? p : 10 * p;
}

// The decimals shrink as the magnitude grows: 0.05 gets four, 250 one, 1500 none. From a million
// the value is shown in thousands with "k" (1500000 as 1500 k), from 10^9 in millions with "m".
// Zero and magnitudes of 10^-8 or less get one decimal.
QString tick_label(double value) {
    const extended a = std::fabs(static_cast<extended>(value));
    int e = 1;
    if (a >= 1e-20L)
        e = 3 - static_cast<int>(std::trunc(std::log10(a)));
    if (e <= -6)
        e = -6;
    else if (e == -5 || e == -4)
        e = -3;
    else if (e == -2 || e == -1)
        e = 0;
    extended shown = value;
    QString suffix;
    if (e == -3) {
        suffix = QStringLiteral("k");
        shown /= 1000;
    } else if (e == -6) {
        suffix = QStringLiteral("m");
        shown /= 1000000;
    }
    const int decimals = e < 0 ? 0 : (e > 10 ? 1 : e);
    return float_to_number(shown, 12, decimals) + suffix;
}

void for_each_tick(int start, double start_value, double end_value, int end, int spacing,
                   const std::function<void(int pixel, const QString& label)>& visit) {
    // An axis with equal end values or equal end pixels has no tick step: line only.
    const double raw = (end_value - start_value) / (end - start) * spacing;
    // For values 0 to 10 over 400 pixels with spacing 50, raw is 1.25 and the step 2, so ticks
    // fall 80 pixels apart: spacing acts as a minimum.
    const double step = static_cast<double>(nice_step(raw));
    const bool has_ticks = end_value != start_value && end != start && std::isfinite(raw) &&
                           std::isfinite(step) && step > 0;
    if (!has_ticks)
        return;
    // The first tick lies between 0 and the start value, at most one step before the start.
    const double base = std::trunc(start_value / step) * step;
    // The step is positive, so a falling axis counts i downwards.
    const int d = end_value > start_value ? 1 : -1;
    for (int i = 0, count = 0; count < max_ticks; i += d, ++count) {
        // Multiplying by i, rather than adding the step repeatedly, keeps rounding errors from
        // piling up.
        const double v = i * step + base;
        const int t = tick_pixel(v, start_value, end_value, start, end);
        // The first tick is exempt because it may lie just before the start: from 3 upwards with
        // step 2 it is at 2. It is still visited, so the callback can receive a pixel outside the
        // axis.
        if (i != 0 && !between(t, start, end))
            break;
        visit(t, tick_label(v));
    }
}

// For a horizontal axis, start and end are columns and position is the row; for a vertical one the
// roles swap. The caller's pen, font colour and brush style are put back at the end.
void draw_axes(bool horizontal, Canvas& canvas, int start, double start_value, double end_value,
               int end, int position, int spacing, int line_colour, int label_colour) {
    const Pen saved_pen = canvas.pen;
    const int saved_font_colour = canvas.font.color;
    const BrushStyle saved_brush_style = canvas.brush.style;

    canvas.pen = Pen{line_colour, 1, PenStyle::Solid};
    canvas.font.color = label_colour;
    canvas.brush.style = BrushStyle::Clear;

    if (horizontal) {
        canvas.move_to(start, position);
        canvas.line_to(end, position);
    } else {
        canvas.move_to(position, start);
        canvas.line_to(position, end);
    }

    for_each_tick(start, start_value, end_value, end, spacing, [&](int t, const QString& label) {
        if (horizontal) {
            canvas.text_out(t - canvas.text_width(label) / 2, position + 2, label);
            canvas.move_to(t, position - 2);
            canvas.line_to(t, position + 3);
        } else {
            canvas.text_out(position + 2, t - canvas.text_height(label) / 2, label);
            canvas.move_to(position - 2, t);
            canvas.line_to(position + 3, t);
        }
    });

    canvas.pen = saved_pen;
    canvas.font.color = saved_font_colour;
    canvas.brush.style = saved_brush_style;
}
