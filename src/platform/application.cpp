#include "platform/application.h"

#include "platform/convert.h"

#include <QApplication>
#include <QDir>
#include <QFont>

#if defined(__linux__)
#include <sys/stat.h>
#include <unistd.h>
#endif

void prepare_platform_environment() {
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
#if defined(__linux__)
    // Qt on Linux wants a private runtime folder; a session without one (a bare X server, a
    // test run) gets one in the temporary folder instead of a warning at every start.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = QDir::tempPath().toUtf8() + "/quillon-runtime-" +
                               QByteArray::number(static_cast<qlonglong>(getuid()));
        mkdir(dir.constData(), 0700);
        chmod(dir.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
#endif
}

void configure_application(QApplication& app) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    app.setFont(font);
    app.setApplicationName(QStringLiteral("Quillon"));
    init_number_separators();
}
