#pragma once

#include <vector>

// Every keyboard shortcut of the program, and the two mouse gestures of the plots, as the
// launcher's "Keyboard shortcuts..." list shows them. Keys are written as Qt writes a key
// sequence in its portable form ("Ctrl+Shift+S"), so a test can hold the list to the shortcuts
// the windows really have.
struct ShortcutEntry {
    const char* keys;
    const char* where;
    const char* action;
};

const std::vector<ShortcutEntry>& program_shortcuts();
