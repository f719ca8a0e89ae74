#include "platform/application.h"
#include "shell/app.h"
#include "shell/start_form.h"

#include <QApplication>
#include <QIcon>

namespace {
// The program's icon from the PNG renderings compiled into the program (icons.qrc), so the
// windows show it wherever the program runs, installed or not.
QIcon program_icon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}
} // namespace

int main(int argc, char** argv) {
    prepare_platform_environment();
    QApplication app(argc, argv);
    configure_application(app);
    // The installed desktop entry's name: Wayland desktops match the windows to the entry (and
    // its icon) by it. Under X11 they match by the window class, the application name "Quillon".
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quillon.Quillon"));
    QApplication::setWindowIcon(program_icon());
    app.setQuitOnLastWindowClosed(false);
    create_all_windows();
    StartForm->show_form();
    const int result = QApplication::exec();
    destroy_all_windows();
    return result;
}
