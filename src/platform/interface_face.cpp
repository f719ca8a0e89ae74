#include "platform/interface_face.h"

#include "platform/canvas.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace {
QString& registered_family() {
    static QString family;
    return family;
}
} // namespace

void register_interface_face() {
    // The resource holds the regular face and, when found at build time, its bold face; both
    // register under one family name.
    static const char* const files[] = {":/fonts/interface-regular.ttf",
                                        ":/fonts/interface-bold.ttf"};
    for (const char* file : files) {
        if (!QFile::exists(QString::fromLatin1(file)))
            continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty() && registered_family().isEmpty())
            registered_family() = families.front();
    }
}

QString interface_face_family() {
    if (!registered_family().isEmpty())
        return registered_family();
    // fontconfig and the other platforms' font databases resolve this generic name to the
    // system's default sans face.
    return QStringLiteral("Sans Serif");
}

int interface_face_pixel_size() {
    return Canvas::pixel_height_of(8);
}
