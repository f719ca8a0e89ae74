/*
 * Holds the shortcut texts as fixed rows of keys, place and action. The table only describes the
 * keys and binds none of them, so a shortcut changed in a window has to be changed here as well.
 */
#include "dialogs/shortcut_list.h"

// Keys alone do not identify a row: "Mouse wheel" stands twice, once for number boxes and once for
// plots.
const std::vector<ShortcutEntry>& program_shortcuts() {
    // Built once, on the first call; the reference returned stays valid for the rest of the run.
    // The entries point at string literals, so copying a row copies three pointers.
    static const std::vector<ShortcutEntry> list = {
        {"Ctrl+O", "Every window", "Open a lesson"},
        {"Ctrl+Shift+L", "Every window", "Save the whole program as a lesson"},
        {"Ctrl+Q", "Every window", "Quit"},
        {"Ctrl+E", "Launcher", "Number Entry: the entry box"},
        {"Ctrl+M", "Launcher", "Colour Mixer"},
        {"Ctrl+I", "Launcher", "About Quillon"},
        {"Esc", "Entry box", "Leave the box without a number"},
        {"Ctrl+S", "Every plot window", "Save the picture as a PNG file"},
        {"Ctrl+C", "Every plot window", "Copy the picture to the clipboard"},
        {"Ctrl+Shift+S", "Every plot window", "Save the numbers as a CSV table"},
        {"Ctrl+T", "Plot windows with a theory line", "Show or hide the theory line"},
        {"Ctrl+K", "Binomial, finite-difference, short-rate, bond price and Heston windows",
         "Open the Convergence window"},
        {"F1", "Every window", "Open the window's help page"},
        {"Ctrl+F", "Help window", "Find text on the page"},
        {"+ / -", "A plot with keyboard focus", "Zoom in / out, as one wheel notch"},
        {"Arrow keys", "A plot with keyboard focus", "Pan by 16 pixels"},
        {"Home", "A plot with keyboard focus", "Fit view"},
        {"Up / Down", "A number box of a model window",
         "Step the digit left of the cursor by one; the picture follows at once"},
        {"Shift+Up / Shift+Down", "A number box of a model window", "Step by ten units"},
        {"Mouse wheel", "A focused number box", "Step as Up and Down do"},
        {"Mouse wheel", "A plot", "Zoom about the pointer"},
        {"Drag", "A plot", "Pan"},
    };
    return list;
}
