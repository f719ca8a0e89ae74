#pragma once

#include <QSettings>

// The user's settings store for the program (in the user's configuration folder, e.g.
// ~/.config/Quillon/Quillon.conf): the habits the program remembers between runs, never the
// user's work. Tests run with Qt's test-mode folders, so they never touch the user's.
QSettings user_settings();

// Empties the store (for tests that must start from no remembered habits).
void clear_user_settings_for_tests();
