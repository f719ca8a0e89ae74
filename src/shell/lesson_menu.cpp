/*
 * Builds the launcher's menus and runs what they start. Opening and saving both go through one
 * path: choose() asks for a file name, run_reporting() does the work and turns an error into a
 * false result, and remember() then updates the user settings. The recent list and the dialog
 * folder live in those settings alone, and the "Recent lessons" submenu is rebuilt from them
 * whenever it is about to show.
 */
#include "shell/lesson_menu.h"

#include "dialogs/shortcuts_ui.h"
#include "dialogs/tools_ui.h"
#include "platform/dispatch.h"
#include "platform/form.h"
#include "platform/user_settings.h"
#include "shell/example_lessons.h"
#include "shell/lesson.h"
#include "shell/window_places.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QStandardPaths>

#include <exception>

namespace {

constexpr int recent_count = 8;
// Keys in the user's settings: renaming one loses what earlier runs stored under it.
const QString recent_key = QStringLiteral("lessons/recent");
const QString folder_key = QStringLiteral("folders/lessons");
const QString suffix = QStringLiteral(".quillon");
const QString filter = QStringLiteral("Quillon lessons (*.quillon)");

// Holds the replacement for the file dialogs. It starts as an empty function, which tests as
// false, so choose() falls through to the real dialogs.
LessonPathChooser& chooser() {
    static LessonPathChooser replaced;
    return replaced;
}

QString lesson_folder() {
    const QString saved = user_settings().value(folder_key).toString();
    // The empty test must come first: QDir of an empty string means the current directory, which
    // would pass as existing. A remembered folder that has since been removed gives way to the
    // documents folder, then to home.
    if (!saved.isEmpty() && QDir(saved).exists())
        return saved;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// A lesson opened or saved: first in the recent list, its folder the next dialog's.
void remember(const QString& path) {
    // Entries are compared as text, so each path is made absolute first; otherwise one file
    // reached by a relative and a full path would be listed twice.
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList recent = recent_lessons();
    // Reopening the third of eight lessons moves it to the front and the list stays at eight; a
    // new lesson makes nine and the oldest drops off the end.
    recent.removeAll(full);
    recent.prepend(full);
    while (recent.size() > recent_count)
        recent.removeLast();
    QSettings settings = user_settings();
    settings.setValue(recent_key, recent);
    // A leading colon marks a Qt resource inside the program, which has no folder on disk for a
    // dialog to start in, so the previous folder is kept.
    if (!full.startsWith(QLatin1Char(':')))
        settings.setValue(folder_key, QFileInfo(full).absolutePath());
}

void forget(const QString& path) {
    QStringList recent = recent_lessons();
    recent.removeAll(QFileInfo(path).absoluteFilePath());
    QSettings settings = user_settings();
    settings.setValue(recent_key, recent);
}

QString choose(Form& parent, const QString& title, bool save) {
    if (chooser())
        return chooser()(parent, title, lesson_folder(), save);
    return save ? QFileDialog::getSaveFileName(&parent, title, lesson_folder(), filter)
                : QFileDialog::getOpenFileName(&parent, title, lesson_folder(), filter);
}

// Runs `work`; an error goes to the error box. Returns whether it ran through.
bool run_reporting(const std::function<void()>& work) {
    // Stays false when work() throws, because the exception skips the assignment after it.
    bool done = false;
    dispatch([&] {
        work();
        done = true;
    });
    return done;
}

QAction* add_item(QMenu* menu, const QString& caption, const QKeySequence& keys,
                  std::function<void()> on_click) {
    QAction* item = menu->addAction(caption);
    if (!keys.isEmpty()) {
        item->setShortcut(keys);
        item->setShortcutContext(Qt::ApplicationShortcut);
    }
    // The handler runs inside dispatch(), so an exception from a menu action is reported there and
    // doesn't travel through Qt's event loop.
    QObject::connect(item, &QAction::triggered, menu,
                     [handler = std::move(on_click)] { dispatch(handler); });
    return item;
}

void fill_recent(QMenu* menu) {
    menu->clear();
    const QStringList recent = recent_lessons();
    if (recent.isEmpty()) {
        menu->addAction(QStringLiteral("(none)"))->setEnabled(false);
        return;
    }
    // The entry number goes in before the file name, so a "%1" inside a file name is never taken
    // for a placeholder. Each action keeps its own copy of the path, since the list is gone when
    // this function returns.
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        QAction* item =
            menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
        item->setToolTip(QDir::toNativeSeparators(path));
        QObject::connect(item, &QAction::triggered, menu, [path] { open_lesson_file(path); });
    }
}

} // namespace

QStringList recent_lessons() {
    return user_settings().value(recent_key).toStringList();
}

void set_lesson_path_chooser(LessonPathChooser replacement) {
    chooser() = std::move(replacement);
}

// After a failure the path leaves the recent list only if the file no longer exists; a file that
// is there but can't be read as a lesson keeps its entry.
bool open_lesson_file(const QString& path) {
    const bool opened = run_reporting([&] { open_lesson(path); });
    if (opened)
        remember(path);
    else if (!QFileInfo::exists(path))
        forget(path);
    return opened;
}

bool save_lesson_file(const QString& path) {
    const bool saved = run_reporting([&] { save_lesson(path); });
    if (saved)
        remember(path);
    return saved;
}

void open_lesson_from_dialog(Form& launcher) {
    const QString path = choose(launcher, QStringLiteral("Open lesson"), false);
    if (!path.isEmpty())
        open_lesson_file(path);
}

void save_lesson_from_dialog(Form& launcher) {
    QString path = choose(launcher, QStringLiteral("Save lesson"), true);
    if (path.isEmpty())
        return;
    // "week1" becomes "week1.quillon", while "week1.txt" keeps the ending the user typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += suffix;
    save_lesson_file(path);
}

// The actions hold the launcher by reference, so it must outlive these menus. Each call adds a
// full set of entries, so call it once per launcher.
void add_launcher_menus(Form& launcher, QMenu* tools) {
    QMenu* file = launcher.add_menu(QStringLiteral("&File"));
    add_item(file, QStringLiteral("Open lesson..."), QKeySequence(QStringLiteral("Ctrl+O")),
             [&launcher] { open_lesson_from_dialog(launcher); });
    add_item(file, QStringLiteral("Save lesson..."), QKeySequence(QStringLiteral("Ctrl+Shift+L")),
             [&launcher] { save_lesson_from_dialog(launcher); });
    QMenu* recent = file->addMenu(QStringLiteral("Recent lessons"));
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent] { fill_recent(recent); });
    fill_recent(recent);
    file->addSeparator();
    // Closing the launcher ends the program through TStartForm::closeEvent().
    add_item(file, QStringLiteral("Quit"), QKeySequence(QStringLiteral("Ctrl+Q")),
             [&launcher] { launcher.close(); });

    tools->addSeparator();
    add_item(tools, QStringLiteral("Reset window positions"), {}, [] { reset_window_places(); });
    launcher.add_menu(QStringLiteral("&Tools"), tools);

    QMenu* help = launcher.add_menu(QStringLiteral("&Help"));
    add_item(help, QStringLiteral("Keyboard shortcuts..."), {},
             [&launcher] { show_shortcuts(launcher); });
    add_item(help, QStringLiteral("Example lessons"), {},
             [&launcher] { show_example_lessons(launcher); });
    add_item(help, QStringLiteral("About Quillon"), {}, [&launcher] { show_about(launcher); });
}
