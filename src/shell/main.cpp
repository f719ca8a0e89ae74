#include "platform/application.h"
#include "shell/app.h"
#include "shell/command_line.h"
#include "shell/lesson_menu.h"
#include "shell/start_form.h"
#include "shell/window_places.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

namespace {
// The program's icon from the PNG renderings compiled into the program (icons.qrc), so the
// windows show it wherever the program runs, installed or not.
QIcon program_icon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

// The command line is read before any window system is reached, so that --help and --version
// work without a display.
CommandLine command_line(int argc, char** argv) {
    const QCoreApplication probe(argc, argv);
    CommandLine line = read_command_line(QCoreApplication::arguments());
    std::fputs(line.output.toLocal8Bit().constData(), stdout);
    std::fputs(line.errors.toLocal8Bit().constData(), stderr);
    return line;
}
} // namespace

int main(int argc, char** argv) {
    const CommandLine line = command_line(argc, argv);
    if (!line.run)
        return line.exit_code;
    prepare_platform_environment();
    QApplication app(argc, argv);
    configure_application(app);
    // The installed desktop entry's name: Wayland desktops match the windows to the entry (and
    // its icon) by it. Under X11 they match by the window class, the application name "Quillon".
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quillon.Quillon"));
    QApplication::setWindowIcon(program_icon());
    app.setQuitOnLastWindowClosed(false);
    create_all_windows();
    note_designed_places();
    restore_window_places();
    StartForm->show_form();
    if (!line.lesson.isEmpty())
        open_lesson_file(line.lesson);
    const int result = QApplication::exec();
    save_window_places();
    destroy_all_windows();
    return result;
}
