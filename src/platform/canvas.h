#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/interface_face.h"

class QFontMetrics;
class QPainter;
struct TextGlyphs;

// Colours on a canvas are ints red + 256 green + 65536 blue.
enum class PenStyle { Solid, Dash, Dot, Clear };
enum class BrushStyle { Solid, Clear };

struct Pen {
    int color = 0;
    int width = 1;
    PenStyle style = PenStyle::Solid;
};

struct Brush {
    int color = 0xFFFFFF;
    BrushStyle style = BrushStyle::Solid;
};

struct CanvasFont {
    QString name = interface_face_family();
    int size = 8; // points at 96 pixels per inch
    int color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// A drawing surface backed by an image. Lines, rectangles and pixels are exact: no
// antialiasing, exact colours. One-pixel lines are rasterised here (Bresenham) with the end point
// left out; rectangles leave out their right and bottom edges. Coordinates outside the image are
// clipped. Text is laid out by Qt as widget text is, at the device's resolution with grayscale
// antialiasing, its ink blended in the font's colour. Drawing is legal at any time.
//
// Every coordinate and size is in logical pixels. The image holds device pixels: at a device
// pixel ratio r, logical column x covers device columns floor(x r) .. floor((x + 1) r) - 1 (and
// rows alike), so a one-pixel line covers one logical pixel, r device pixels across, without
// seams or gaps at a fractional r. At r = 1 the two grids coincide.
class Canvas {
  public:
    Canvas(int width, int height, int background = 0, double device_pixel_ratio = 1.0);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Pen pen;
    Brush brush;
    CanvasFont font;

    // The picture in device pixels, its device pixel ratio set. A copy taken of it stays as it
    // is: the next drawing gives the canvas data of its own first.
    const QImage& image() const {
        may_share_ = true;
        return image_;
    }
    // The logical size.
    int width() const { return logical_width_; }
    int height() const { return logical_height_; }
    double device_pixel_ratio() const { return ratio_; }
    // A new ratio clears the picture to `background`; the logical size stays.
    void set_device_pixel_ratio(double ratio, int background);
    // A new size keeps the picture's top-left part and fills the rest with `background`.
    void resize(int width, int height, int background);
    void clear(int colour);
    // Puts back a picture taken with image() earlier; false (and nothing changed) when the
    // canvas has since changed its size or device pixel ratio.
    bool restore(const QImage& picture);

    QPoint pen_pos() const { return pen_pos_; }
    void move_to(int x, int y);
    // A line from the pen position to (x, y), leaving out (x, y); the pen ends at (x, y).
    void line_to(int x, int y);
    // The polyline through (x, rows[0]), (x + 1, rows[1]), ... (x + count - 1, rows[count - 1]):
    // a move to the first point and a line to each later one, pixel for pixel as those calls
    // draw it; the pen ends on the last point. Dense paths with one point per column draw
    // through here: with a thin solid pen, a polyline inside the canvas sets one vertical run in
    // each column, filled directly instead of walked pixel by pixel.
    void column_polyline(int x, const int* rows, int count);
    // Outline in the pen, inside in the brush; covers x1..x2-1, y1..y2-1.
    void rectangle(int x1, int y1, int x2, int y2);
    // The brush's colour over x1..x2-1, y1..y2-1, no outline.
    void fill_rect(int x1, int y1, int x2, int y2);
    // Text with its top-left corner at (x, y); its box, text_width x text_height, is filled in
    // the brush colour unless the brush is clear. The pen moves to the end of the text.
    void text_out(int x, int y, const QString& text);
    // The same for a text drawn once, such as a line that changes with every paint: its glyphs
    // are not kept for another drawing.
    void text_out_once(int x, int y, const QString& text);
    // The text's advance and the font's line height in logical pixels, as Qt measures them.
    int text_width(const QString& text);
    int text_height(const QString& text);

    // A logical pixel: its device block's top-left pixel is read, the whole block is set.
    int pixel(int x, int y) const;
    void set_pixel(int x, int y, int colour);

    // The pixel height of a font size in points at 96 pixels per inch, rounded half up:
    // (points * 96 + 36) / 72, so 8 points -> 11 pixels and 12 points -> 16 pixels.
    static int pixel_height_of(int points);

  private:
    void allocate(int width, int height);
    void refresh_bits();
    void thin_line(int x0, int y0, int x1, int y1);
    // A device column run of logical rows y0..y1 (either order) in logical column x, on the
    // canvas; `n` device pixels to a logical pixel (n = 0: the edges' own).
    template <int n> void column_run(int x, int y0, int y1, QRgb value);
    void wide_line(int x0, int y0, int x1, int y1);
    // Fills the text's box in the brush unless clear and blends its ink in the font's colour.
    void draw_glyphs(int x, int y, const TextGlyphs& glyphs, int height);
    // Blends device columns from..to-1 of a device row with the ink at coverage alpha[column].
    void blend_run(int row, int from, int to, const unsigned char* alpha, QRgb ink);
    // The device column (row) where logical column (row) v begins: floor(v r).
    int to_device(int v) const;
    // Sets the device block of logical pixel (x, y), which lies on the canvas.
    void set_block(int x, int y, QRgb value) {
        for (int row = row_edge_[y]; row < row_edge_[y + 1]; ++row)
            std::fill(bits_ + row * stride_ + column_edge_[x],
                      bits_ + row * stride_ + column_edge_[x + 1], value);
    }

    QImage image_;
    double ratio_ = 1.0;
    bool unit_ratio_ = true;
    int logical_width_ = 0;
    int logical_height_ = 0;
    // Device column (row) of each logical column (row) edge 0 .. width (height); the last
    // edge is the image's device width (height).
    std::vector<int> column_edge_;
    std::vector<int> row_edge_;
    // The image's pixels, row stride and device size, cached for the line loop.
    QRgb* bits_ = nullptr;
    mutable bool may_share_ = true;
    long long stride_ = 0;
    int width_ = 0;
    int height_ = 0;
    QPoint pen_pos_;
};

// Colour conversions between our ints (red + 256 green + 65536 blue) and Qt's 0xAARRGGBB.
inline QRgb to_qrgb(int colour) {
    return 0xFF000000U | (static_cast<QRgb>(colour & 0xFF) << 16) |
           static_cast<QRgb>(colour & 0xFF00) | static_cast<QRgb>((colour >> 16) & 0xFF);
}
int from_qrgb(QRgb value);
