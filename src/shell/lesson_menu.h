#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Form;
class QMenu;

// The launcher's menu bar:
//   "File": "Open lesson..." (Ctrl+O), "Save lesson..." (Ctrl+Shift+L), "Recent lessons" (the
//           last eight opened or saved), "Quit" (Ctrl+Q)
//   "Tools": the launcher's tools menu, with "Reset window positions" added
//   "Help": "Keyboard shortcuts...", "Example lessons", "About Quillon"
// The lesson shortcuts work from every window of the program.
void add_launcher_menus(Form& launcher, QMenu* tools);

// Opens a lesson file, as the menu and the command line do: an error box names the file and
// the problem, and nothing changes on screen. Returns whether it opened.
bool open_lesson_file(const QString& path);
bool save_lesson_file(const QString& path);

// The menu's actions, for callers and tests.
void open_lesson_from_dialog(Form& launcher);
void save_lesson_from_dialog(Form& launcher);

// The recent lessons, newest first (at most eight).
QStringList recent_lessons();

// Replaces the file dialogs, for tests: given the parent, title, folder and whether it saves,
// returns the chosen path (empty: cancelled). An empty function restores the real dialogs.
using LessonPathChooser =
    std::function<QString(Form& parent, const QString& title, const QString& folder, bool save)>;
void set_lesson_path_chooser(LessonPathChooser chooser);
