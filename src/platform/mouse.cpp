/*
 * Translates Qt's mouse event values into the program's own button and held-state types.
 */
#include "platform/mouse.h"

MouseButton mouse_button_of(Qt::MouseButton button) {
    switch (button) {
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        // Every other value, such as Qt::BackButton or Qt::NoButton, also counts as Left.
        return MouseButton::Left;
    }
}

ShiftState shift_state_of(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
    ShiftState s;
    // The flags are independent: Ctrl+Shift sets both.
    s.shift = keys.testFlag(Qt::ShiftModifier);
    s.ctrl = keys.testFlag(Qt::ControlModifier);
    s.alt = keys.testFlag(Qt::AltModifier);
    s.left = buttons.testFlag(Qt::LeftButton);
    s.right = buttons.testFlag(Qt::RightButton);
    s.middle = buttons.testFlag(Qt::MiddleButton);
    return s;
}
