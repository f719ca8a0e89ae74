#include "platform/interface_face.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>

#include <gtest/gtest.h>

// A build that embedded the face gives it to every window: the application's font resolves to
// the embedded family itself, not to a substitute, at 8 points (11 pixels at 96 per inch).
TEST(InterfaceFace, EmbeddedFaceIsTheApplicationsFont) {
    if (!QFile::exists(QStringLiteral(":/fonts/interface-regular.ttf")))
        GTEST_SKIP() << "built without the face files: the system's sans face is used";
    const QFontInfo resolved(QApplication::font());
    EXPECT_EQ(resolved.family(), interface_face_family());
    EXPECT_EQ(resolved.pixelSize(), 11);
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_EQ(QFontInfo(bold).family(), interface_face_family());
}
