#include "plot/picture_caption.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <string_view>

namespace {
QImage picture(int width, int height, qreal ratio) {
    QImage image(qRound(width * ratio), qRound(height * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(10, 200, 30));
    return image;
}

// The data of the first chunk of a type, read from the file's bytes (length, type, data, CRC).
QByteArray chunk_data(const QByteArray& png, const QByteArray& type) {
    qsizetype at = 8; // after the signature
    while (at + 12 <= png.size()) {
        const auto* b = reinterpret_cast<const unsigned char*>(png.constData() + at);
        const qsizetype length = (qsizetype(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
        if (png.mid(at + 4, 4) == type)
            return png.mid(at + 8, length);
        at += 12 + length;
    }
    return {};
}

// What Qt's own PNG reader finds under "Description" (a reader that also checks the chunk's CRC
// and, before the pixels, gives the text with its line breaks as spaces).
QString text_read_back(const QByteArray& png) {
    QByteArray bytes = png;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return reader.text(QStringLiteral("Description"));
}
} // namespace

// The caption's text reaches the PNG file in one uncompressed chunk: tEXt for Latin-1 text,
// iTXt for any other; a reader finds the same text, and the pixels are untouched.
TEST(PictureCaption, PngCarriesTheCaptionAsText) {
    const QImage image = picture(40, 30, 1);
    const struct {
        QString text;
        const char* chunk;
    } cases[] = {
        {QStringLiteral("Binomial Form\nn = 10 \u00b7 K = 100"), "tEXt"},
        {QStringLiteral("Heston\n\u03c3 = 0.2 \u00b7 error \u221d n^-1.00"), "iTXt"},
    };
    for (const auto& c : cases) {
        const QByteArray png = png_with_text(image, c.text);
        ASSERT_FALSE(png.isEmpty());
        const QByteArray data = chunk_data(png, c.chunk);
        ASSERT_TRUE(data.startsWith(QByteArray("Description", 12))) << c.chunk;
        // tEXt: keyword, 0, Latin-1 text; iTXt: keyword, 0, flag, method, 0, 0, UTF-8 text.
        const QByteArray text = data.mid(std::string_view(c.chunk) == "tEXt" ? 12 : 16);
        EXPECT_EQ(std::string_view(c.chunk) == "tEXt" ? QString::fromLatin1(text)
                                                      : QString::fromUtf8(text),
                  c.text);
        EXPECT_EQ(text_read_back(png).simplified(), c.text.simplified());
        EXPECT_EQ(QImage::fromData(png, "png").convertToFormat(QImage::Format_RGB32),
                  image.convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_EQ(text_read_back(png_with_text(image, QString())), QString());
}

// The strip goes below the picture, which stays pixel for pixel above it, at the picture's
// device pixel ratio; a longer caption wraps into a taller strip; no caption, no strip.
TEST(PictureCaption, StripGoesBelowThePictureAndWraps) {
    for (const qreal ratio : {1.0, 2.0}) {
        const QImage image = picture(120, 50, ratio);
        const QImage short_one = add_caption_strip(image, QStringLiteral("Window\na = 1"));
        const QString words =
            QStringLiteral("a = 1 \u00b7 b = 2 \u00b7 c = 3 \u00b7 d = 4 ").repeated(8);
        const QImage long_one = add_caption_strip(image, QStringLiteral("Window\n") + words);
        EXPECT_EQ(short_one.width(), image.width());
        EXPECT_GT(short_one.height(), image.height());
        EXPECT_GT(long_one.height(), short_one.height());
        EXPECT_EQ(short_one.devicePixelRatio(), ratio);
        EXPECT_EQ(short_one.copy(0, 0, image.width(), image.height())
                      .convertToFormat(QImage::Format_RGB32),
                  image.convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(add_caption_strip(image, QString()), image);
    }
}
