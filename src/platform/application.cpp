#include "platform/application.h"

#include "platform/atomic_file.h"
#include "platform/convert.h"
#include "platform/interface_face.h"
#include "platform/runtime_folder.h"

#include <QApplication>
#include <QDir>
#include <QFont>

#if defined(__linux__)
#include <unistd.h>
#endif

void prepare_platform_environment() {
    // The desktop's scale and the user's QT_SCALE_FACTOR are left to Qt: windows keep their
    // designed sizes in logical pixels and the canvases draw at the device pixel ratio.
#if defined(__linux__)
    // Qt on Linux wants a private runtime folder; a session without one (a bare X server, a
    // test run) gets one of its own for this run instead of a warning at every start. The folder
    // goes again when the program ends.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static RuntimeFolder folder;
        if (folder.create(QDir::tempPath().toStdString()))
            qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder.path()));
    }
#endif
}

void use_offscreen_platform() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty() && chosen != "offscreen")
        return;
    // Qt's offscreen screen is 800 x 600 by default, smaller than the windows' designed places;
    // one screen of 2560 x 1600 holds every window where it was designed to open. The same
    // text is written by every program, atomically, so parallel runs may share the file.
    QByteArray uid = "0";
#if defined(__linux__)
    uid = QByteArray::number(static_cast<qlonglong>(getuid()));
#endif
    const QString path = QDir::tempPath() + "/quillon-offscreen-" + uid + ".json";
    const QByteArray config = R"({"screens": [{"name": "offscreen", "x": 0, "y": 0,)"
                              R"( "width": 2560, "height": 1600}]})";
    try {
        save_file_atomically(
            path, [&](QIODevice& device) { return device.write(config) == config.size(); });
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toUtf8());
    } catch (const std::exception&) {
        // Without the file the default screen stays.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

void configure_application(QApplication& app) {
    register_interface_face();
    QFont font(interface_face_family());
    font.setPixelSize(interface_face_pixel_size());
    app.setFont(font);
    app.setApplicationName(QStringLiteral("Quillon"));
    init_number_separators();
}
