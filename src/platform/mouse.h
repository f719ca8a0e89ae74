#pragma once

#include <Qt>

// Mouse buttons and the keys and buttons held during a mouse event, as the handlers take them.
enum class MouseButton { Left, Right, Middle };

struct ShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool left = false;
    bool right = false;
    bool middle = false;
};

MouseButton mouse_button_of(Qt::MouseButton button);
ShiftState shift_state_of(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons);
