#pragma once

#include <QString>

class Form;

// The program's help pages: HTML pages compiled into the program (data/help/*.html, reached as
// qrc:/help/<page>), shown in one help window with links between pages, Back and Forward, and
// Ctrl+F to find text on a page. Every page links back to the contents (index.html).

// Gives a window F1, which opens its page (for example "binomial.html").
void set_help_page(Form& form, const QString& page);
// The page F1 opens for the window; empty when it has none.
QString help_page(const Form& form);
// Opens the help window at a page (shown and brought to the front).
void show_help(const QString& page);
