#pragma once

class Form;
class QDialog;

// The list of every shortcut of the program in a window of its own beside the launcher: keys,
// where they work and what they do. It stays open while the user works, so it is not modal;
// showing it again brings the same window to the front.
QDialog* show_shortcuts(Form& launcher);
