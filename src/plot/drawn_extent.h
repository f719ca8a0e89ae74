#pragma once

#include <optional>
#include <utility>

// How far a drawn mark reaches beyond its point, in pixels: a cross or a box has a size on
// screen, and a label runs from its point to the right or is centred on it, whatever the zoom.
// `up` is towards smaller pixel rows, `down` towards larger ones.
struct PixelReach {
    int left = 0;
    int right = 0;
    int up = 0;
    int down = 0;
};

// What a plot has drawn: the rectangle of axis values (logarithms on a logarithmic axis) that
// the points of its lines, marks and labels cover, and the largest reach of any mark beyond its
// point. Points that are not finite have no place on the plot and are left out.
class DrawnExtent {
  public:
    void clear() { *this = DrawnExtent(); }
    void add(double x, double y, PixelReach reach = {});

    bool empty() const { return empty_; }
    double x_low() const { return x_low_; }
    double x_high() const { return x_high_; }
    double y_low() const { return y_low_; }
    double y_high() const { return y_high_; }
    // The largest reach on each side over every mark added.
    const PixelReach& reach() const { return reach_; }

  private:
    bool empty_ = true;
    double x_low_ = 0;
    double x_high_ = 0;
    double y_low_ = 0;
    double y_high_ = 0;
    PixelReach reach_;
};

// One axis of a plot: the view values at its two frame pixels.
struct AxisFrame {
    double value0;
    double value1;
    int pixel0;
    int pixel1;
};

// Fraction of the drawn span left free on each side when a view is fitted to a drawing.
inline constexpr double fit_margin = 0.05;

// The view values at pixel0 and pixel1 that show the drawn axis values low..high with
// fit_margin of their span free on each side, and `reach_low` more pixels free beyond the end at
// the smaller pixel and `reach_high` beyond the end at the larger one (together at most half of
// the frame: a reach wider than that is scaled down, so the drawing keeps half of it).
//
// The axis keeps its direction: when its values fall as the pixels grow (the rows of an upward y
// axis) they still do; a view whose two values are equal takes `values_grow_with_pixels`.
// A drawing whose span is too narrow for a zoom to show (a point, a flat line) keeps the axis's
// span and is centred on it. There is no fit for a frame whose two pixels are the same, or when
// a value would not be finite.
//
// With pixels p growing along the axis and k = (|pixel1 - pixel0| - reach_low - reach_high) /
// (b - a) pixels per unit, where a = low - m and b = high + m, m = fit_margin (high - low):
//   value at the smaller pixel = a - reach_low / k,  at the larger = b + reach_high / k
// for values growing with the pixels, and b + reach_low / k, a - reach_high / k otherwise.
std::optional<std::pair<double, double>> fit_axis(double low, double high, const AxisFrame& axis,
                                                  int reach_low, int reach_high,
                                                  bool values_grow_with_pixels);
