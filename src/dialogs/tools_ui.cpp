/*
 * Puts the "Tools" button and its menu on the launcher and carries out the menu's items. The
 * number and colour items each run a shared dialog modally, stop if it is cancelled, and otherwise
 * report the result through inform, which refills the one shared error_form. The global dialogs
 * must exist before an item is chosen. Each menu action goes through dispatch, except the caption
 * tick, which sets its option directly.
 */
#include "dialogs/tools_ui.h"

#include "dialogs/color2_form.h"
#include "dialogs/entry_form.h"
#include "dialogs/error_form.h"
#include "dialogs/shortcuts_ui.h"
#include "numeric/colour.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/dispatch.h"
#include "platform/help_browser.h"
#include "plot/picture_caption.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {
// The free column right of the launcher's two columns of buttons.
constexpr int tools_left = 288;
constexpr int tools_top = 8;
// With the left edge at 288 and the top at 8, the button covers x 288 to 421 and y 8 to 40 of the
// client area.
constexpr int tools_width = 134;
constexpr int tools_height = 33;

const QString number_rules =
    QStringLiteral("Type a number with digits and at most one decimal point.\n"
                   "Signs and the marks $, \u00A3 and \u20AC may come before the digits.\n"
                   "Commas are ignored; a trailing % divides by 100.\n"
                   "e or E followed by digits multiplies by that power of ten.\n"
                   "A space ends the number. Escape leaves the box.");

const QString about_details =
    QStringLiteral("Interest Form: short-rate paths and their bond prices.\n"
                   "Binomial Form: a share-price lattice with option values.\n"
                   "Finite Difference Method: option values on a grid.\n"
                   "Portfolio Theory: mean-variance portfolios.\n"
                   "Brownian Motion: random walks and Gaussian paths.\n"
                   "Heston SV Method: stochastic volatility by Monte Carlo.\n"
                   "Zoom with the mouse wheel, pan by dragging.\n\n"
                   "Licence: MIT (Copyright (c) 2026 The Quillon developers).\n"
                   "Credits: built with Qt 6 (LGPL 3); the interface face is Liberation Sans "
                   "(SIL Open Font License 1.1).");

// Places a dialog just below the launcher, or over its middle.
void place_below(Form& dialog, Form& launcher) {
    dialog.set_position(launcher.outer_left(), launcher.outer_top() + launcher.outer_height());
}
// A fixed offset from the launcher's top left corner, so the dialog overlaps it; neither window's
// size is consulted.
void place_over(Form& dialog, Form& launcher) {
    dialog.set_position(launcher.outer_left() + 60, launcher.outer_top() + 30);
}

// The empty option hides the check box, so the state execute returns carries nothing and is
// dropped.
void inform(Form& launcher, const QString& title, const QString& message, const QString& details) {
    error_form->set_message(title, message, {}, details);
    place_over(*error_form, launcher);
    error_form->execute();
}

// The menu owns the action. The launcher is the connection's context object, so the connection
// ends with it and the captured reference is not used afterwards.
QAction* add_item(QMenu* menu, Form& launcher, const QString& caption, const QKeySequence& keys,
                  void (*action)(Form&)) {
    QAction* item = menu->addAction(caption);
    // A shortcut has window context by default: it fires while the launcher is the active window,
    // not in the program's other windows.
    item->setShortcut(keys);
    // Known to the launcher as well, so the shortcut works while the menu is closed.
    launcher.addAction(item);
    QObject::connect(item, &QAction::triggered, &launcher,
                     [&launcher, action] { dispatch([&] { action(launcher); }); });
    return item;
}
} // namespace

void ask_for_number(Form& launcher) {
    place_below(*EntryForm, launcher);
    // After a cancel nothing is reported and entered_value is not read.
    if (!EntryForm->execute_number())
        return;
    inform(launcher, QStringLiteral("Number entered"),
           QStringLiteral("The box read ") + float_to_general(EntryForm->entered_value),
           number_rules);
}

void mix_colour(Form& launcher) {
    place_below(*Color2Form, launcher);
    if (!Color2Form->execute())
        return;
    // One int holds all three parts: red 10, green 20, blue 30 is 10 + 5120 + 1966080 = 1971210,
    // the number shown under "More Info".
    const int c = Color2Form->chosen_colour;
    inform(
        launcher, QStringLiteral("Colour chosen"),
        QStringLiteral("Red %1, green %2, blue %3").arg(red_of(c)).arg(green_of(c)).arg(blue_of(c)),
        QStringLiteral("As a colour number (red + 256 green + 65536 blue): %1").arg(c));
}

// QUILLON_VERSION must expand to a quoted string literal, because it is joined to the text at
// compile time.
void show_about(Form& launcher) {
    // The version is the build's project version.
    inform(launcher, QStringLiteral("Quillon " QUILLON_VERSION),
           QStringLiteral("A teaching tool for quantitative finance."), about_details);
}

// The button belongs to the launcher's client area and the menu to the button, so Qt frees them
// with the launcher; the returned pointer does not pass ownership.
QToolButton* add_dialog_tools(Form& launcher) {
    auto* tools = new QToolButton(launcher.client());
    tools->setText(QStringLiteral("Tools"));
    tools->setGeometry(tools_left, tools_top, tools_width, tools_height);
    tools->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(tools);
    add_item(menu, launcher, QStringLiteral("Number Entry..."),
             QKeySequence(QStringLiteral("Ctrl+E")), ask_for_number);
    add_item(menu, launcher, QStringLiteral("Colour Mixer..."),
             QKeySequence(QStringLiteral("Ctrl+M")), mix_colour);
    add_item(menu, launcher, QStringLiteral("About Quillon..."),
             QKeySequence(QStringLiteral("Ctrl+I")), show_about);
    menu->addSeparator();
    // Without a shortcut of its own, this item need not be added to the launcher as the others
    // are.
    QAction* list = menu->addAction(QStringLiteral("Keyboard shortcuts..."));
    QObject::connect(list, &QAction::triggered, &launcher,
                     [&launcher] { dispatch([&] { show_shortcuts(launcher); }); });
    QAction* help = menu->addAction(QStringLiteral("Help contents..."));
    help->setShortcut(QKeySequence::HelpContents);
    launcher.addAction(help);
    QObject::connect(help, &QAction::triggered, &launcher,
                     [] { dispatch([] { show_help(QStringLiteral("index.html")); }); });
    menu->addSeparator();
    // Saved and copied pictures carry their parameters below the plot unless turned off here.
    QAction* caption = menu->addAction(QStringLiteral("Caption on saved pictures"));
    caption->setCheckable(true);
    // Set before the connection below, so showing the current state does not write it back. The
    // state is read once, when the menu is built.
    caption->setChecked(caption_on_pictures());
    QObject::connect(caption, &QAction::toggled, &launcher,
                     [](bool on) { set_caption_on_pictures(on); });
    tools->setMenu(menu);
    return tools;
}
