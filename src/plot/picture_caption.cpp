/*
 * Collects a plot window's title, parameters and theory text into caption lines, paints them as a
 * strip under a picture and embeds the same kind of text in a PNG. The steps are separate calls
 * joined only by newline-separated text, so the order in which picture_caption adds its lines
 * decides the colours add_caption_strip gives them. The PNG text goes into the finished encoding
 * as a hand-built chunk, which needs its own checksum. The on/off switch is kept in memory after
 * its first reading from the user's settings.
 */
#include "plot/picture_caption.h"

#include "platform/user_settings.h"

#include "platform/control_help.h"
#include "platform/form.h"
#include "platform/interface_face.h"
#include "plot/abstract_form.h"
#include "plot/convergence_form.h"
#include "plot/theory_line.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPainter>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace {
constexpr int strip_padding = 6;

// The packed value has red in its lowest byte, then green, then blue: 0x0000FF is pure red and
// 0xFF0000 pure blue.
QColor colour_of(int c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Sized in pixels, not points, so that the dots per metre copied onto the output image cannot
// change the text's size.
QFont caption_font() {
    QFont font(interface_face_family());
    font.setPixelSize(interface_face_pixel_size());
    return font;
}

// The words of a line broken into lines no wider than `width`.
QStringList wrap(const QString& line, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString current;
    // Skipping empty parts turns a run of spaces into one space.
    for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // A word wider than `width` on its own is not split: with `current` empty it is taken as
        // it is, and no empty line is put before it.
        if (!current.isEmpty() && metrics.horizontalAdvance(joined) > width) {
            lines << current;
            current = word;
        } else {
            current = joined;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

// CRC-32 of the PNG standard (ISO 3309, polynomial 0xEDB88320), over a chunk's type and data.
std::uint32_t crc32(const QByteArray& bytes) {
    // Built once, at the first call: entry n is what the byte n leaves in the register after eight
    // single-bit steps, so the loop below handles a whole byte with one lookup.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The register starts as all ones and is inverted at the end, as PNG requires; empty input
    // therefore gives 0.
    std::uint32_t c = 0xFFFFFFFFU;
    for (const char byte : bytes)
        c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFU;
}

// PNG stores its integers with the highest byte first, whatever the machine's own order: 258
// becomes 00 00 01 02.
void append_big_endian(QByteArray& out, std::uint32_t v) {
    out.append(static_cast<char>((v >> 24) & 0xFF));
    out.append(static_cast<char>((v >> 16) & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
    out.append(static_cast<char>(v & 0xFF));
}

// Builds a complete chunk: length, type, body, checksum. The middle dot (U+00B7) still fits tEXt,
// while a Greek letter such as U+03B1, or a control character other than a newline, switches the
// whole text to iTXt.
QByteArray text_chunk(const QString& text) {
    const QByteArray keyword("Description");
    bool latin1 = true;
    for (const QChar ch : text)
        if (ch.unicode() > 0xFF || (ch.unicode() < 0x20 && ch != QLatin1Char('\n')))
            latin1 = false;
    QByteArray body = keyword;
    // The zero byte ends the keyword; a reader finds the start of the text by it.
    body.append('\0');
    QByteArray type;
    if (latin1) {
        type = "tEXt";
        body.append(text.toLatin1());
    } else {
        // Compression flag 0, method 0, no language tag, no translated keyword.
        type = "iTXt";
        body.append('\0').append('\0').append('\0').append('\0');
        body.append(text.toUtf8());
    }
    QByteArray chunk;
    // The length counts the body alone, but the checksum covers type and body. The text "ab" gives
    // a length of 11 + 1 + 2 = 14 and a chunk of 26 bytes.
    append_big_endian(chunk, static_cast<std::uint32_t>(body.size()));
    const QByteArray typed = type + body;
    chunk.append(typed);
    append_big_endian(chunk, crc32(typed));
    return chunk;
}

// Empty means "not read from the settings yet", which a plain bool could not tell from "off".
std::optional<bool>& remembered_caption_setting() {
    static std::optional<bool> on;
    return on;
}

const QString caption_key = QStringLiteral("pictures/caption");
} // namespace

QString picture_caption(const Form& form) {
    QStringList lines;
    lines << form.windowTitle();
    const QStringList values = parameter_values(form);
    if (!values.isEmpty())
        lines << values.join(QStringLiteral(" \u00b7 "));
    // A chart computed from another window's parameters lists them too.
    if (const auto* chart = dynamic_cast<const ConvergenceForm*>(&form); chart && chart->source())
        lines << chart->source()->windowTitle() + QStringLiteral(": ") +
                     parameter_values(*chart->source()).join(QStringLiteral(" \u00b7 "));
    if (const auto* plot = dynamic_cast<const TAbstractForm*>(&form))
        if (const TheoryLine* line = plot->theory_line_if_made(); line && !line->text().isEmpty())
            lines << line->text();
    // A null QString equals an empty one, so this also drops an empty window title.
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

QImage add_caption_strip(const QImage& picture, const QString& caption) {
    if (caption.isEmpty() || picture.isNull())
        return picture;
    // The layout is done in logical pixels: at a ratio of 1.5 a picture of 1200 x 900 device
    // pixels counts as 800 x 600.
    const qreal ratio = picture.devicePixelRatio();
    const int width = qRound(picture.width() / ratio);
    const QFont font = caption_font();
    const QFontMetrics metrics(font);
    const QStringList given = caption.split(QLatin1Char('\n'));
    // Each wrapped line with the colour of the line it came from: the name in white, the
    // parameters in grey, the theory line in its own colour.
    std::vector<std::pair<QString, QColor>> lines;
    for (int i = 0; i < given.size(); ++i) {
        const bool theory = i == given.size() - 1 && i >= 2;
        const QColor colour = i == 0   ? QColor(Qt::white)
                              : theory ? colour_of(TheoryLine::colour())
                                       : QColor(200, 200, 200);
        for (const QString& l : wrap(given[i], metrics, width - 2 * strip_padding))
            lines.emplace_back(l, colour);
    }
    // Three lines with a spacing of 16 make a strip of 12 + 48 = 60; under a logical height of 600
    // at ratio 1.5 the output is 990 device pixels high.
    const int strip = 2 * strip_padding + static_cast<int>(lines.size()) * metrics.lineSpacing();
    const int height = qRound(picture.height() / ratio);
    QImage out(qRound(width * ratio), qRound((height + strip) * ratio),
               QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so that it works in logical coordinates and the picture keeps
    // its device pixels.
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::black);
    out.setDotsPerMeterX(picture.dotsPerMeterX());
    out.setDotsPerMeterY(picture.dotsPerMeterY());
    QPainter p(&out);
    p.drawImage(QPoint(0, 0), picture);
    p.setPen(QColor(90, 90, 90));
    p.drawLine(QPointF(0, height + 0.5), QPointF(width, height + 0.5));
    p.setFont(font);
    // drawText places the baseline, not the top of the text, hence the added ascent.
    int y = height + strip_padding + metrics.ascent();
    for (const auto& [text, colour] : lines) {
        p.setPen(colour);
        p.drawText(QPoint(strip_padding, y), text);
        y += metrics.lineSpacing();
    }
    // Drawing must have ended before the image is handed to the caller.
    p.end();
    return out;
}

QByteArray png_with_text(const QImage& picture, const QString& text) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture))
        return {};
    buffer.close();
    if (text.isEmpty())
        return png;
    // The chunk goes before the image data, where a reader finds it before decoding the pixels:
    // right before the first IDAT chunk (its type follows the 4 bytes of its length).
    const qsizetype data = png.indexOf("IDAT");
    // indexOf gives -1 when nothing is found. A real match has at least the 8-byte signature and
    // the 4 length bytes before it; with only the header chunk ahead, it is at 37 and the text
    // goes in at 33.
    if (data < 12)
        return {};
    png.insert(data - 4, text_chunk(text));
    return png;
}

bool caption_on_pictures() {
    if (!remembered_caption_setting())
        remembered_caption_setting() = user_settings().value(caption_key, true).toBool();
    return *remembered_caption_setting();
}

// Filling the memory copy first means a later caption_on_pictures never goes back to the stored
// value, even if it had not read it yet.
void set_caption_on_pictures(bool on) {
    remembered_caption_setting() = on;
    QSettings s = user_settings();
    s.setValue(caption_key, on);
}
