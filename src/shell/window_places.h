#pragma once

// Where the program's windows stand and how large they are, remembered between runs in the
// user's settings: kept when the program ends, applied when it starts (each window whose saved
// place lies on a screen; the placement rule then keeps it inside that screen when it is shown),
// and put back to the designed places by "Reset window positions".

#include <QRect>

#include <vector>

class Form;

// Puts the window's outer rectangle at `place`, moved and shrunk by the placement rule into the
// screen under its top-left corner (else the primary screen), so no saved size can ask for more
// than a screen.
void place_window(Form& form, const QRect& place);

// Notes the designed places; call once, after the windows are made and before anything moves
// them.
void note_designed_places();
void restore_window_places();
void save_window_places();
// The designed places again, and nothing remembered.
void reset_window_places();

// The order the windows stand in on the desktop, kept from the order they were last activated
// in: the listed windows from bottom to top (those never activated first, in the given order).
// Call watch_window_order() once, when the application starts.
void watch_window_order();
std::vector<Form*> bottom_to_top(std::vector<Form*> windows);
