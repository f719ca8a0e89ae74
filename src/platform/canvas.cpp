#include "platform/canvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

int from_qrgb(QRgb value) {
    return qRed(value) + 256 * qGreen(value) + 65536 * qBlue(value);
}

namespace {
bool same_font(const CanvasFont& a, const CanvasFont& b) {
    return a.name == b.name && a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline;
}

// Whether the pixel at step k of a line is inked for the pen's style.
bool style_inks(PenStyle style, long long k) {
    switch (style) {
    case PenStyle::Dash:
        return k % 24 < 18;
    case PenStyle::Dot:
        return k % 6 < 3;
    default:
        return true;
    }
}

// A segment far outside the image is cut to the image (plus a margin) before it is rasterised,
// so a huge coordinate costs no more than an ordinary line. Liang-Barsky on doubles.
bool clip_segment(double& x0, double& y0, double& x1, double& y1, double xmin, double ymin,
                  double xmax, double ymax) {
    double t0 = 0;
    double t1 = 1;
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - xmin, xmax - x0, y0 - ymin, ymax - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double ox = x0;
    const double oy = y0;
    x0 = ox + t0 * dx;
    y0 = oy + t0 * dy;
    x1 = ox + t1 * dx;
    y1 = oy + t1 * dy;
    return true;
}
} // namespace

namespace {
// A small allowance so that products such as 3 x 1.1 that land a rounding error off a whole
// number count as that number.
constexpr double edge_slack = 1e-9;
} // namespace

Canvas::Canvas(int width, int height, int background, double device_pixel_ratio)
    : ratio_(device_pixel_ratio > 0 ? device_pixel_ratio : 1.0) {
    unit_ratio_ = ratio_ == 1.0;
    allocate(width, height);
    clear(background);
}

Canvas::~Canvas() = default;

int Canvas::to_device(int v) const {
    if (unit_ratio_)
        return v;
    return static_cast<int>(std::floor(v * ratio_ + edge_slack));
}

void Canvas::allocate(int width, int height) {
    logical_width_ = std::max(width, 1);
    logical_height_ = std::max(height, 1);
    const auto device_size = [&](int n) {
        return unit_ratio_ ? n : static_cast<int>(std::ceil(n * ratio_ - edge_slack));
    };
    const int device_width = device_size(logical_width_);
    const int device_height = device_size(logical_height_);
    const auto edges = [&](std::vector<int>& edge, int n, int device_n) {
        edge.resize(n + 1);
        for (int v = 0; v < n; ++v)
            edge[v] = to_device(v);
        edge[n] = device_n;
    };
    edges(column_edge_, logical_width_, device_width);
    edges(row_edge_, logical_height_, device_height);
    image_ = QImage(device_width, device_height, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio_);
}

void Canvas::set_device_pixel_ratio(double ratio, int background) {
    ratio = ratio > 0 ? ratio : 1.0;
    if (ratio == ratio_)
        return;
    ratio_ = ratio;
    unit_ratio_ = ratio_ == 1.0;
    allocate(logical_width_, logical_height_);
    clear(background);
}

void Canvas::resize(int width, int height, int background) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == logical_width_ && height == logical_height_)
        return;
    const QImage previous = image_;
    allocate(width, height);
    image_.fill(to_qrgb(background));
    QPainter painter(&image_);
    painter.drawImage(0, 0, previous);
    painter.end();
    refresh_bits();
}

void Canvas::clear(int colour) {
    image_.fill(to_qrgb(colour));
    refresh_bits();
}

bool Canvas::restore(const QImage& picture) {
    if (picture.size() != image_.size() || picture.devicePixelRatio() != ratio_)
        return false;
    image_ = picture;
    may_share_ = true; // the next drawing gives the canvas data of its own
    return true;
}

void Canvas::move_to(int x, int y) {
    pen_pos_ = QPoint(x, y);
}

namespace {
// Bresenham from (x0, y0) towards (x1, y1), the end point left out. Both ends lie on the canvas,
// so every pixel between does too and the loop needs no bounds checks. The error term is that
// of the symmetric form used for clipped lines (err = dx - |dy|; step x when 2 err >= -|dy|,
// step y when 2 err <= dx), written per major axis: the major axis steps at every pixel.
// `cursor` stands on the first pixel; it sets the pixel it stands on and steps by ±1 along x or y.
template <class Cursor>
inline void walk_line_inside(int x0, int y0, int x1, int y1, Cursor cursor) {
    const int dx = std::abs(x1 - x0);
    const int ady = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx - ady;
    if (dx >= ady) {
        for (int k = 0; k < dx; ++k) {
            cursor.set();
            const bool step_y = 2 * err <= dx;
            err -= ady;
            cursor.step_x(sx);
            if (step_y) {
                err += dx;
                cursor.step_y(sy);
            }
        }
    } else {
        for (int k = 0; k < ady; ++k) {
            cursor.set();
            const bool step_x = 2 * err >= -ady;
            err += dx;
            cursor.step_y(sy);
            if (step_x) {
                err -= ady;
                cursor.step_x(sx);
            }
        }
    }
}

// A logical pixel that is an n x n block of device pixels (n = 1 at ratio 1, 2 at ratio 2).
template <int n> struct BlockCursor {
    QRgb* p;
    long long stride;
    QRgb value;
    void set() const {
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column)
                p[row * stride + column] = value;
    }
    void step_x(int s) { p += n * s; }
    void step_y(int s) { p += n * s * stride; }
};

// A logical pixel at any ratio: device columns columns[x] .. columns[x + 1] - 1 of rows
// rows[y] .. rows[y + 1] - 1.
struct EdgeCursor {
    QRgb* bits;
    long long stride;
    const int* columns;
    const int* rows;
    int x;
    int y;
    QRgb value;
    void set() const {
        for (int row = rows[y]; row < rows[y + 1]; ++row)
            std::fill(bits + row * stride + columns[x], bits + row * stride + columns[x + 1],
                      value);
    }
    void step_x(int s) { x += s; }
    void step_y(int s) { y += s; }
};
} // namespace

void Canvas::line_to(int x, int y) {
    const QPoint from = pen_pos_;
    pen_pos_ = QPoint(x, y);
    if (may_share_)
        refresh_bits();
    // The common case first: a thin solid line with both ends on the canvas.
    if (unit_ratio_ && pen.style == PenStyle::Solid && pen.width <= 1 &&
        static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
        static_cast<unsigned>(from.x()) < static_cast<unsigned>(width_) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(height_) &&
        static_cast<unsigned>(from.y()) < static_cast<unsigned>(height_)) {
        walk_line_inside(
            from.x(), from.y(), x, y,
            BlockCursor<1>{bits_ + from.y() * stride_ + from.x(), stride_, to_qrgb(pen.color)});
        return;
    }
    // The same at a device pixel ratio other than 1: each logical pixel sets its block, a 2 x 2
    // block written directly at the ratio of 2 that high-resolution screens use most.
    if (!unit_ratio_ && pen.style == PenStyle::Solid && pen.width <= 1 &&
        static_cast<unsigned>(x) < static_cast<unsigned>(logical_width_) &&
        static_cast<unsigned>(from.x()) < static_cast<unsigned>(logical_width_) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(logical_height_) &&
        static_cast<unsigned>(from.y()) < static_cast<unsigned>(logical_height_)) {
        const QRgb value = to_qrgb(pen.color);
        if (ratio_ == 2.0)
            walk_line_inside(
                from.x(), from.y(), x, y,
                BlockCursor<2>{bits_ + 2LL * from.y() * stride_ + 2LL * from.x(), stride_, value});
        else
            walk_line_inside(from.x(), from.y(), x, y,
                             EdgeCursor{bits_, stride_, column_edge_.data(), row_edge_.data(),
                                        from.x(), from.y(), value});
        return;
    }
    if (pen.style == PenStyle::Clear)
        return;
    if (pen.width <= 1)
        thin_line(from.x(), from.y(), x, y);
    else
        wide_line(from.x(), from.y(), x, y);
}

template <int n> void Canvas::column_run(int x, int y0, int y1, QRgb value) {
    if (y0 > y1)
        std::swap(y0, y1);
    if constexpr (n == 1) {
        QRgb* p = bits_ + y0 * stride_ + x;
        for (int y = y0; y <= y1; ++y, p += stride_)
            *p = value;
    } else if constexpr (n == 2) {
        QRgb* p = bits_ + 2LL * y0 * stride_ + 2LL * x;
        for (int y = 2 * y0; y <= 2 * y1 + 1; ++y, p += stride_)
            p[0] = p[1] = value;
    } else {
        for (int row = row_edge_[y0]; row < row_edge_[y1 + 1]; ++row)
            std::fill(bits_ + row * stride_ + column_edge_[x],
                      bits_ + row * stride_ + column_edge_[x + 1], value);
    }
}

namespace {
// A segment from (x, a) to (x + 1, b), the end left out, is what walk_line_inside sets for dx = 1:
// with d = |b - a| <= 1 the single pixel (x, a); otherwise its error term 1 - d + k reaches the x
// step (2 err >= -d) first at k* = floor((d - 1) / 2), so it sets column x from row a over k* + 1
// rows, up to floor((a + b - 1) / 2) going down (ceil((a + b + 1) / 2) going up), and column
// x + 1 over the remaining rows short of b, from floor((a + b) / 2) + 1 going down (ceil((a + b)
// / 2) - 1 going up). So a column polyline's column of point j, at row y, holds one run: the
// second run of the segment arriving from `before` joined to the first run of the segment leaving
// for `after`. Its rows, with the shifts as floors:
//   top    = min(y, (y + before + 1) >> 1, (y + after + 2) >> 1)
//   bottom = max(y, (y + before) >> 1, (y + after - 1) >> 1)
// (a term from a neighbour on the other side, or level, falls on y's side of the min or max and
// drops out). No branch: the rows would decide one at random.
struct ColumnRun {
    int top;
    int bottom;
};
inline ColumnRun column_run_of(int before, int y, int after) {
    return {std::min(y, std::min((y + before + 1) >> 1, (y + after + 2) >> 1)),
            std::max(y, std::max((y + before) >> 1, (y + after - 1) >> 1))};
}

// Sets rows top..bottom of a column through p (at row 0) two rows at a time, the second of a pair
// past the bottom written on the bottom again: a run of one or two rows, the most common in a
// dense path, costs no mispredicted loop exit. Each logical row is n device rows of n pixels.
template <int n>
inline void set_column_rows(QRgb* p, long long stride, int top, int bottom, QRgb value) {
    int row = top;
    do {
        for (int i = 0; i < 2; ++i) {
            QRgb* const q = p + static_cast<long long>(std::min(row + i, bottom)) * n * stride;
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c)
                    q[r * stride + c] = value;
        }
        row += 2;
    } while (row <= bottom);
}
} // namespace

// The polyline's pixels column by column: one run in the column of each point but the last (see
// column_run_of), and in the last column the final segment's second run, which ends next to the
// polyline's end point and leaves it out.
void Canvas::column_polyline(int x, const int* rows, int count) {
    if (count <= 0)
        return;
    if (may_share_)
        refresh_bits();
    const int last_x = x + count - 1;
    const bool inside =
        pen.style == PenStyle::Solid && pen.width <= 1 && x >= 0 && last_x < logical_width_ &&
        std::all_of(rows, rows + count, [&](int y) {
            return static_cast<unsigned>(y) < static_cast<unsigned>(logical_height_);
        });
    if (!inside) {
        move_to(x, rows[0]);
        for (int k = 1; k < count; ++k)
            line_to(x + k, rows[k]);
        return;
    }
    const QRgb value = to_qrgb(pen.color);
    // A smooth polyline, no step of more than one row, sets just the pixel of each point but
    // the last: one store per column and nothing to decide.
    bool smooth = true;
    for (int k = 0; k + 1 < count; ++k)
        smooth &= std::abs(rows[k + 1] - rows[k]) <= 1;
    if (smooth) {
        for (int j = 0; j + 1 < count; ++j) {
            if (unit_ratio_)
                bits_[rows[j] * stride_ + x + j] = value;
            else
                set_block(x + j, rows[j], value);
        }
        pen_pos_ = QPoint(last_x, rows[count - 1]);
        return;
    }
    const auto draw = [&](auto set_run) {
        int before = rows[0];
        for (int j = 0; j + 1 < count; ++j) {
            const int y = rows[j];
            const ColumnRun run = column_run_of(before, y, rows[j + 1]);
            set_run(x + j, run);
            before = y;
        }
    };
    if (unit_ratio_)
        draw([&](int cx, ColumnRun run) {
            set_column_rows<1>(bits_ + cx, stride_, run.top, run.bottom, value);
        });
    else if (ratio_ == 2.0)
        draw([&](int cx, ColumnRun run) {
            set_column_rows<2>(bits_ + 2LL * cx, stride_, run.top, run.bottom, value);
        });
    else
        draw([&](int cx, ColumnRun run) { column_run<0>(cx, run.top, run.bottom, value); });
    if (count > 1) {
        // The last segment's second run: the rows from next to the end point half-way back.
        const int y = rows[count - 1];
        const int before = rows[count - 2];
        const int back = std::abs(before - y) >> 1;
        const int s = before < y ? -1 : 1;
        if (back > 0) {
            if (unit_ratio_)
                column_run<1>(last_x, y + s, y + s * back, value);
            else if (ratio_ == 2.0)
                column_run<2>(last_x, y + s, y + s * back, value);
            else
                column_run<0>(last_x, y + s, y + s * back, value);
        }
    }
    pen_pos_ = QPoint(last_x, rows[count - 1]);
}

void Canvas::refresh_bits() {
    // bits() gives the image data of its own, should a copy of the image share it.
    may_share_ = false;
    bits_ = reinterpret_cast<QRgb*>(image_.bits());
    stride_ = image_.bytesPerLine() / static_cast<long long>(sizeof(QRgb));
    width_ = image_.width();
    height_ = image_.height();
}

void Canvas::thin_line(int x0, int y0, int x1, int y1) {
    if (may_share_)
        refresh_bits();
    const int w = logical_width_;
    const int h = logical_height_;
    QRgb* const bits = bits_;
    const long long stride = stride_;
    const QRgb value = to_qrgb(pen.color);

    constexpr long long near_limit = 1 << 15;
    const auto far = [&](int v, int size) { return v < -near_limit || v > size + near_limit; };
    int end_x = x1;
    int end_y = y1;
    bool include_end = false;
    if (far(x0, w) || far(y0, h) || far(x1, w) || far(y1, h)) {
        double fx0 = x0, fy0 = y0, fx1 = x1, fy1 = y1;
        if (!clip_segment(fx0, fy0, fx1, fy1, -2, -2, w + 1, h + 1))
            return;
        // The requested end point lies far outside: the clipped end is an ordinary point.
        include_end = true;
        x0 = static_cast<int>(std::lround(fx0));
        y0 = static_cast<int>(std::lround(fy0));
        end_x = static_cast<int>(std::lround(fx1));
        end_y = static_cast<int>(std::lround(fy1));
    }
    const long long dx = std::llabs(static_cast<long long>(end_x) - x0);
    const long long dy = -std::llabs(static_cast<long long>(end_y) - y0);
    const int sx = x0 < end_x ? 1 : -1;
    const int sy = y0 < end_y ? 1 : -1;
    long long err = dx + dy;
    long long x = x0;
    long long y = y0;
    const bool styled = pen.style != PenStyle::Solid;
    for (long long k = 0;; ++k) {
        const bool at_end = x == end_x && y == end_y;
        if (at_end && !include_end)
            break;
        if (x >= 0 && y >= 0 && x < w && y < h && (!styled || style_inks(pen.style, k))) {
            if (unit_ratio_)
                bits[y * stride + x] = value;
            else
                set_block(static_cast<int>(x), static_cast<int>(y), value);
        }
        if (at_end)
            break;
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Canvas::wide_line(int x0, int y0, int x1, int y1) {
    double fx0 = x0, fy0 = y0, fx1 = x1, fy1 = y1;
    const int margin = pen.width + 2;
    if (!clip_segment(fx0, fy0, fx1, fy1, -margin, -margin, logical_width_ + margin,
                      logical_height_ + margin))
        return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen qpen(QColor::fromRgb(to_qrgb(pen.color)));
    qpen.setWidth(pen.width);
    qpen.setCapStyle(Qt::RoundCap);
    qpen.setJoinStyle(Qt::RoundJoin);
    if (pen.style == PenStyle::Dash)
        qpen.setStyle(Qt::DashLine);
    else if (pen.style == PenStyle::Dot)
        qpen.setStyle(Qt::DotLine);
    painter.setPen(qpen);
    painter.drawLine(QPointF(fx0, fy0), QPointF(fx1, fy1));
}

void Canvas::fill_rect(int x1, int y1, int x2, int y2) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    x1 = column_edge_[std::clamp(x1, 0, logical_width_)];
    x2 = column_edge_[std::clamp(x2, 0, logical_width_)];
    y1 = row_edge_[std::clamp(y1, 0, logical_height_)];
    y2 = row_edge_[std::clamp(y2, 0, logical_height_)];
    const QRgb value = to_qrgb(brush.color);
    if (may_share_)
        refresh_bits();
    for (int y = y1; y < y2; ++y) {
        QRgb* row = bits_ + y * stride_;
        std::fill(row + x1, row + x2, value);
    }
}

void Canvas::rectangle(int x1, int y1, int x2, int y2) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (brush.style == BrushStyle::Solid)
        fill_rect(x1, y1, x2, y2);
    if (pen.style == PenStyle::Clear || x2 <= x1 || y2 <= y1)
        return;
    const QPoint saved = pen_pos_;
    const int r = x2 - 1;
    const int b = y2 - 1;
    if (pen.width <= 1) {
        // each edge drawn with its far end included
        move_to(x1, y1);
        line_to(r + 1, y1);
        move_to(r, y1);
        line_to(r, b + 1);
        move_to(r, b);
        line_to(x1 - 1, b);
        move_to(x1, b);
        line_to(x1, y1 - 1);
    } else {
        QPainter painter(&image_);
        QPen qpen(QColor::fromRgb(to_qrgb(pen.color)));
        qpen.setWidth(pen.width);
        qpen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(qpen);
        painter.drawRect(QRect(QPoint(x1, y1), QPoint(r, b)));
    }
    pen_pos_ = saved;
}

int Canvas::pixel_height_of(int points) {
    return (points * 96 + 36) / 72;
}

// Text is laid out and rasterised by Qt as widget text is: the window's font at the device's
// resolution, with grayscale antialiasing. Each distinct text is rasterised once, its coverage
// kept as runs of alpha values; drawing it again fills its box and blends the ink over what is
// there. Windows that relabel thousands of nodes at every zoom step draw the same few hundred
// texts over and over.
struct TextInkRun {
    int y, x0, x1; // device columns x0..x1-1 of device row y, from the text's top-left corner
    int alpha;     // index of the coverage of column x0 in TextGlyphs::alpha
};

struct TextGlyphs {
    int width = 0; // logical pixels
    std::vector<TextInkRun> ink;
    std::vector<unsigned char> alpha; // coverage 1..255 of each inked device pixel
    // The ink already blended over a box of one colour, pixel by pixel as `alpha`: a label drawn
    // again in the same colours copies these where its ink lies inside its box.
    mutable std::vector<QRgb> stamp;
    mutable QRgb stamp_ink = 0;
    mutable QRgb stamp_under = 0;
    std::size_t bytes() const {
        return sizeof(TextGlyphs) + ink.size() * sizeof(TextInkRun) + alpha.size() * 5;
    }
};

namespace {
struct FontEntry {
    double ratio = 1.0; // device pixels per logical pixel of the ink
    QFont font;
    std::unique_ptr<QFontMetrics> metrics;
    int height = 0;
    int ascent = 0;
    std::unordered_map<QString, TextGlyphs> texts;
};

QString font_key(const CanvasFont& f, double ratio) {
    return f.name + QLatin1Char('|') + QString::number(f.size) + QLatin1Char('|') +
           QString::number(int(f.bold) + 2 * int(f.italic) + 4 * int(f.underline)) +
           QLatin1Char('|') + QString::number(ratio);
}

// One cache for every canvas; only the user-interface thread draws.
std::unordered_map<QString, std::unique_ptr<FontEntry>>& font_entries() {
    static std::unordered_map<QString, std::unique_ptr<FontEntry>> entries;
    return entries;
}

// The bytes the rasterised texts of every font take; past the budget the caches start afresh.
// A label is about 1 kB at scale 1 and four times that at scale 2, so the budget holds the labels
// of the largest grid several times over.
std::size_t& cached_bytes() {
    static std::size_t bytes = 0;
    return bytes;
}
constexpr std::size_t cache_budget = std::size_t{32} << 20;

FontEntry& entry_of(const CanvasFont& f, double ratio) {
    static const FontEntry* last = nullptr;
    static CanvasFont last_font;
    static double last_ratio = 0;
    if (last && same_font(last_font, f) && last_ratio == ratio)
        return const_cast<FontEntry&>(*last);
    auto& slot = font_entries()[font_key(f, ratio)];
    if (!slot) {
        slot = std::make_unique<FontEntry>();
        slot->ratio = ratio;
        slot->font = QFont(f.name);
        slot->font.setPixelSize(std::max(1, Canvas::pixel_height_of(f.size)));
        slot->font.setBold(f.bold);
        slot->font.setItalic(f.italic);
        slot->font.setUnderline(f.underline);
        // Grayscale coverage whatever the desktop's subpixel order: the ink is blended in the
        // font's colour over any background.
        slot->font.setStyleStrategy(QFont::NoSubpixelAntialias);
        slot->metrics = std::make_unique<QFontMetrics>(slot->font);
        slot->height = slot->metrics->height();
        slot->ascent = slot->metrics->ascent();
    }
    last = slot.get();
    last_font = f;
    last_ratio = ratio;
    return *slot;
}

void forget_all_texts() {
    for (auto& [key, entry] : font_entries())
        entry->texts.clear();
    cached_bytes() = 0;
}

// The text's coverage at device resolution, its top-left corner at (0, 0).
TextGlyphs rasterise(const FontEntry& entry, const QString& text) {
    TextGlyphs g;
    g.width = entry.metrics->horizontalAdvance(text);
    // TextGlyphs may overhang their advance box; render with a margin on every side, a whole
    // number of device pixels.
    const double ratio = entry.ratio;
    const int margin = static_cast<int>(std::ceil(entry.height * ratio));
    QImage scratch(static_cast<int>(std::ceil(g.width * ratio)) + 2 * margin,
                   static_cast<int>(std::ceil(entry.height * ratio)) + 2 * margin,
                   QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    // Painted in logical pixels on an image of the device's resolution, as a widget paints.
    scratch.setDevicePixelRatio(ratio);
    {
        QPainter painter(&scratch);
        painter.setFont(entry.font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(margin / ratio, margin / ratio + entry.ascent), text);
    }
    for (int y = 0; y < scratch.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width();) {
            if (qAlpha(row[x]) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            const int first_alpha = static_cast<int>(g.alpha.size());
            for (; x < scratch.width() && qAlpha(row[x]) != 0; ++x)
                g.alpha.push_back(static_cast<unsigned char>(qAlpha(row[x])));
            g.ink.push_back({y - margin, start - margin, x - margin, first_alpha});
        }
    }
    return g;
}

const TextGlyphs& glyphs_of(FontEntry& entry, const QString& text) {
    auto found = entry.texts.find(text);
    if (found != entry.texts.end())
        return found->second;
    TextGlyphs g = rasterise(entry, text);
    if (cached_bytes() + g.bytes() > cache_budget)
        forget_all_texts();
    cached_bytes() += g.bytes();
    return entry.texts.emplace(text, std::move(g)).first->second;
}

// `ink` over `under` at coverage a / 255, channel by channel.
inline QRgb blend(QRgb ink, QRgb under, int a) {
    const auto mix = [a](int i, int u) { return (i * a + u * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(ink), qRed(under)), mix(qGreen(ink), qGreen(under)),
                mix(qBlue(ink), qBlue(under)));
}
} // namespace

int Canvas::text_width(const QString& text) {
    FontEntry& entry = entry_of(font, ratio_);
    const auto found = entry.texts.find(text);
    return found != entry.texts.end() ? found->second.width
                                      : entry.metrics->horizontalAdvance(text);
}

int Canvas::text_height(const QString&) {
    return entry_of(font, ratio_).height;
}

void Canvas::text_out(int x, int y, const QString& text) {
    FontEntry& entry = entry_of(font, ratio_);
    draw_glyphs(x, y, glyphs_of(entry, text), entry.height);
}

void Canvas::text_out_once(int x, int y, const QString& text) {
    const FontEntry& entry = entry_of(font, ratio_);
    draw_glyphs(x, y, rasterise(entry, text), entry.height);
}

void Canvas::draw_glyphs(int x, int y, const TextGlyphs& g, int h) {
    const int w = g.width;
    pen_pos_ = QPoint(x + w, y);
    if (x - h >= logical_width_ || y - h >= logical_height_ || x + w + h < 0 || y + 2 * h < 0)
        return;
    if (brush.style == BrushStyle::Solid)
        fill_rect(x, y, x + w, y + h);
    if (may_share_)
        refresh_bits();
    const QRgb ink = to_qrgb(font.color);
    const int device_x = to_device(x);
    const int device_y = to_device(y);
    if (brush.style == BrushStyle::Solid && !g.ink.empty()) {
        // Inside its filled box the ink lies over the brush's colour alone: blended once, copied
        // every time after.
        const QRgb under = to_qrgb(brush.color);
        if (g.stamp.size() != g.alpha.size() || g.stamp_ink != ink || g.stamp_under != under) {
            g.stamp.resize(g.alpha.size());
            for (std::size_t i = 0; i < g.alpha.size(); ++i)
                g.stamp[i] = g.alpha[i] == 255 ? ink : blend(ink, under, g.alpha[i]);
            g.stamp_ink = ink;
            g.stamp_under = under;
        }
        const int box_left = std::max(0, device_x);
        const int box_right = std::min(width_, to_device(x + w));
        const int box_top = std::max(0, device_y);
        const int box_bottom = std::min(height_, to_device(y + h));
        for (const TextInkRun& run : g.ink) {
            const int row = device_y + run.y;
            const int from = device_x + run.x0;
            const int to = device_x + run.x1;
            if (row < box_top || row >= box_bottom || from < box_left || to > box_right)
                continue; // blended below
            std::copy(g.stamp.data() + run.alpha, g.stamp.data() + run.alpha + (to - from),
                      bits_ + row * stride_ + from);
        }
        for (const TextInkRun& run : g.ink) {
            const int row = device_y + run.y;
            if (row < 0 || row >= height_)
                continue;
            const int from = device_x + run.x0;
            const int to = device_x + run.x1;
            if (!(row < box_top || row >= box_bottom || from < box_left || to > box_right))
                continue; // copied above
            blend_run(row, std::max(0, from), std::min(width_, to),
                      g.alpha.data() + run.alpha - from, ink);
        }
        return;
    }
    for (const TextInkRun& run : g.ink) {
        const int row = device_y + run.y;
        if (row < 0 || row >= height_)
            continue;
        const int from = std::max(0, device_x + run.x0);
        const int to = std::min(width_, device_x + run.x1);
        blend_run(row, from, to, g.alpha.data() + run.alpha - (device_x + run.x0), ink);
    }
}

void Canvas::blend_run(int row, int from, int to, const unsigned char* alpha, QRgb ink) {
    QRgb* line = bits_ + row * stride_;
    for (int column = from; column < to; ++column) {
        const int a = alpha[column];
        line[column] = a == 255 ? ink : blend(ink, line[column], a);
    }
}

int Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= logical_width_ || y >= logical_height_)
        return -1;
    return from_qrgb(image_.pixel(column_edge_[x], row_edge_[y]));
}

void Canvas::set_pixel(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= logical_width_ || y >= logical_height_)
        return;
    if (unit_ratio_) {
        reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = to_qrgb(colour);
        return;
    }
    if (may_share_)
        refresh_bits();
    set_block(x, y, to_qrgb(colour));
}
