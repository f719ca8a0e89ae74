#pragma once

class QKeyEvent;

// Enter or Return (on the main keys or the keypad) without Ctrl, Alt or Meta: the key that
// confirms a dialog.
bool is_plain_enter(const QKeyEvent& event);
