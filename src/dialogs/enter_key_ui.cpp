/*
 * Tests the key and the held modifiers separately, so Shift with Enter still counts as plain.
 */
#include "dialogs/enter_key_ui.h"

#include <QKeyEvent>

bool is_plain_enter(const QKeyEvent& event) {
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return enter && !held;
}
