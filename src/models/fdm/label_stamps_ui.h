#pragma once

#include "platform/canvas.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// Text labels on a solid box, drawn with the same pixels as Canvas::text_out, but each distinct
// text is rendered through the canvas only once and then stamped: the box filled in the brush
// colour, the glyph pixels set in the font colour. Glyphs are drawn without antialiasing, so a
// label is exactly its box plus a fixed set of ink pixels. A repaint of the finite-difference
// grid draws up to 10201 labels, and a repaint after a zoom or pan draws the same values again;
// numbers are therefore also remembered by value, which spares formatting them again.
class LabelStamps {
  public:
    LabelStamps();
    ~LabelStamps();

    // What text_out draws for `text` at (x, y) with a solid brush; the pen ends at
    // (x + width, y).
    void draw_text(Canvas& canvas, int x, int y, const QString& text);
    // What number_box draws for `value` in black on a box of the brush colour, not centred across
    // and centred down: the text in fixed notation (precision 5, `decimals` decimals) with its
    // box starting at column x and centred on row y.
    void draw_number(Canvas& canvas, int x, int y, double value, int decimals);

  private:
    struct Stamp {
        int width = 0;
        int height = 0;
        // Glyph pixels as horizontal runs of columns x0..x1-1 on row y, relative to the box's
        // top-left corner.
        struct Run {
            int y, x0, x1;
        };
        std::vector<Run> ink;
    };
    // Forgets every stamp when the canvas's font differs from the one they were rendered in.
    void follow_font(const Canvas& canvas);
    const Stamp& stamp_of(Canvas& canvas, const QString& text);
    static void draw_stamp(Canvas& canvas, int x, int y, const Stamp& stamp);

    // Entries kept at most, twice the labels of the largest grid; beyond them the stamps are
    // rendered afresh (a stamp takes about half a kilobyte).
    static constexpr size_t text_capacity = 20000;
    static constexpr size_t value_capacity = 50000;
    std::unordered_map<QString, Stamp> by_text_; // element addresses survive insertions
    std::unordered_map<std::uint64_t, const Stamp*> by_value_; // bit pattern of the value
    int decimals_ = -1;                                        // of the numbers in by_value_
    CanvasFont font_;                                          // the stamps' font
    bool have_font_ = false;
    std::unique_ptr<Canvas> scratch_;
};
