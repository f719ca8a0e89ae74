/*
 * Collects the bounds of what a plot draws and works out the view that shows them.
 * DrawnExtent::add widens a rectangle of axis values point by point, and fit_axis turns one axis
 * of such a rectangle, with the pixel reaches, into new view ends.
 */
#include "plot/drawn_extent.h"

#include "plot/abstract_form.h"

#include <algorithm>
#include <cmath>

void DrawnExtent::add(double x, double y, PixelReach reach) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    if (empty_) {
        empty_ = false;
        x_low_ = x_high_ = x;
        y_low_ = y_high_ = y;
    } else {
        x_low_ = std::min(x_low_, x);
        x_high_ = std::max(x_high_, x);
        y_low_ = std::min(y_low_, y);
        y_high_ = std::max(y_high_, y);
    }
    // Each side keeps its largest reach whichever point it came from, so the room left can exceed
    // what the outermost mark needs.
    reach_.left = std::max(reach_.left, reach.left);
    reach_.right = std::max(reach_.right, reach.right);
    reach_.up = std::max(reach_.up, reach.up);
    reach_.down = std::max(reach_.down, reach.down);
}

std::optional<std::pair<double, double>> fit_axis(double low, double high, const AxisFrame& axis,
                                                  int reach_low, int reach_high,
                                                  bool values_grow_with_pixels) {
    const int pixels = std::abs(axis.pixel1 - axis.pixel0);
    if (pixels == 0)
        return std::nullopt;
    // For rows with value 0 at pixel 400 and value 1 at pixel 0, the values rise while the pixels
    // fall, so grows is false.
    bool grows = values_grow_with_pixels;
    if (axis.value1 != axis.value0)
        grows = (axis.value1 > axis.value0) == (axis.pixel1 > axis.pixel0);

    double at_smaller = 0; // the value at the smaller of the two pixels
    double at_larger = 0;
    if (high - low < min_view_span(low, high)) {
        // Nothing to zoom to: the drawing is centred in a span of the axis's present size.
        double span = std::fabs(axis.value1 - axis.value0);
        if (!(span > 0) || !std::isfinite(span))
            span = 1;
        const double centre = low + (high - low) / 2;
        at_smaller = grows ? centre - span / 2 : centre + span / 2;
        at_larger = grows ? centre + span / 2 : centre - span / 2;
    } else {
        const double margin = fit_margin * (high - low);
        const double a = low - margin;
        const double b = high + margin;
        // The marks may take at most half of the frame, the drawing the rest.
        double r_low = std::max(reach_low, 0);
        double r_high = std::max(reach_high, 0);
        const double reach_limit = pixels / 2.0;
        // With 200 pixels and reaches of 150 and 50 the limit is 100, so they shrink to 75 and 25.
        if (r_low + r_high > reach_limit) {
            const double shrink = reach_limit / (r_low + r_high);
            r_low *= shrink;
            r_high *= shrink;
        }
        // For 0..100 on 240 pixels with reach_low 20, a = -5 and b = 105 share 220 pixels at 0.5
        // per pixel; growing values then run from -15 to 105.
        const double units_per_pixel = (b - a) / (pixels - r_low - r_high);
        if (grows) {
            at_smaller = a - r_low * units_per_pixel;
            at_larger = b + r_high * units_per_pixel;
        } else {
            at_smaller = b + r_low * units_per_pixel;
            at_larger = a - r_high * units_per_pixel;
        }
    }
    if (!std::isfinite(at_smaller) || !std::isfinite(at_larger) || at_smaller == at_larger)
        return std::nullopt;
    // Puts the ends back in the caller's pixel0, pixel1 order.
    if (axis.pixel0 < axis.pixel1)
        return std::make_pair(at_smaller, at_larger);
    return std::make_pair(at_larger, at_smaller);
}
