#pragma once

class Form;
class QToolButton;

// The way a person reaches the three dialogs: a "Tools" button with a drop-down menu in the
// free right-hand column of the launcher. Its items, also reachable by their shortcuts:
//   "Number Entry..."  Ctrl+E  the entry box; the number accepted is shown in the information
//                              dialog, with the typing rules under "More Info"
//   "Colour Mixer..."  Ctrl+M  the colour mixer; after "OK" the information dialog shows the
//                              chosen colour
//   "About Quillon..." Ctrl+I  the information dialog with the program's version and a short
//                              description
//   "Keyboard shortcuts..."    every shortcut of the program, in a window that stays open
// The dialogs are shown modal and placed beside the launcher.
QToolButton* add_dialog_tools(Form& launcher);

// The menu items' actions, for callers and tests.
void ask_for_number(Form& launcher);
void mix_colour(Form& launcher);
void show_about(Form& launcher);
