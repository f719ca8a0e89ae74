#pragma once

#include "platform/canvas.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// A row of glyph pixels within a label's box: `length` pixels from (x, y) rightwards.
struct InkRun {
    int x = 0;
    int y = 0;
    int length = 0;
};

// A number label as drawn once: its text in fixed notation (precision 5), the size of its box
// and the glyph pixels within the box, row by row.
struct NumberStamp {
    QString text;
    int width = 0;
    int height = 0;
    std::vector<InkRun> ink; // relative to the box's top-left corner
};

// Number labels drawn as Canvas::text_out draws them on a solid brush, but each distinct value
// is formatted and rasterised only once and afterwards stamped: its box filled in the brush
// colour and its glyph pixels set in the font colour. Glyphs are drawn without antialiasing, so
// a label is exactly its box plus its ink pixels. The lattice window relabels up to 5151 nodes
// on every wheel notch with the same values as the paint before, so nearly every label is a
// stamp.
class NumberStamps {
  public:
    NumberStamps();
    ~NumberStamps();

    // The label of `value` with `decimals` decimals in the canvas's current font.
    const NumberStamp& stamp_of(Canvas& canvas, double value, int decimals);

    // Draws the stamp with its box's top-left corner at (x, y) in the canvas's brush and font
    // colours, and leaves the pen at (x + width, y) as text_out does.
    static void draw(Canvas& canvas, const NumberStamp& stamp, int x, int y);

  private:
    NumberStamp render(Canvas& canvas, double value, int decimals);

    // Distinct labels kept at most; past it the cache starts afresh.
    static constexpr int capacity = 30000;
    QHash<std::pair<quint64, int>, NumberStamp> stamps_;
    CanvasFont font_;
    bool have_font_ = false;
    std::unique_ptr<Canvas> scratch_;
};
