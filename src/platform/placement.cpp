#include "platform/placement.h"

#include <algorithm>

namespace {
// One axis: a span [start, start + length) kept within [area_start, area_start + area_length).
void fit_span(int& start, int& length, int area_start, int area_length) {
    // Move first: the far edge back onto the area, then the near edge, which wins when the
    // window is longer than the area.
    start = std::min(start, area_start + area_length - length);
    start = std::max(start, area_start);
    // Then shrink what still sticks out.
    length = std::min(length, area_start + area_length - start);
}
} // namespace

ScreenRect fit_window(ScreenRect window, ScreenRect area) {
    fit_span(window.left, window.width, area.left, area.width);
    fit_span(window.top, window.height, area.top, area.height);
    return window;
}
