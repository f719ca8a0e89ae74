#pragma once

// Where a window opens: its designed outer rectangle kept inside the part of its screen that
// windows may use (the screen less its panels). Plain ints in logical pixels, so the rule holds
// at any display scale.

struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenRect&) const = default;
};

// The window's outer rectangle moved, then shrunk, to lie within `area`: along each axis the
// window keeps its place when it fits there, else moves just far enough in (its left or top edge
// no further than the area's), and is shrunk to the area's extent only when it is larger. A
// window already inside comes back unchanged.
ScreenRect fit_window(ScreenRect window, ScreenRect area);
