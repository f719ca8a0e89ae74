/*
 * Caches number labels as runs of glyph pixels, so that repainting a known value needs no
 * formatting or text drawing. stamp_of looks a label up by value and decimals and on a miss has
 * render rasterise it on a private scratch canvas; draw then replays the runs at any position. The
 * cache holds labels of one font at a time.
 */
#include "models/binomial/number_stamps_ui.h"

#include "platform/convert.h"

#include <cstring>

namespace {
// Colour is left out because a stamp stores only where the ink is; draw takes the colour from the
// canvas.
bool same_font(const CanvasFont& a, const CanvasFont& b) {
    return a.name == b.name && a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline;
}

// Keys compare bit patterns, so a NaN finds its own entry again, and 0.0 and -0.0 are kept apart.
quint64 bits_of(double value) {
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Two colours that tell the box from the glyphs on the scratch canvas.
constexpr int box_colour = 0xFFFFFF;
constexpr int ink_colour = 0;
} // namespace

NumberStamps::NumberStamps() : scratch_(std::make_unique<Canvas>(1, 1, box_colour)) {}

NumberStamps::~NumberStamps() = default;

const NumberStamp& NumberStamps::stamp_of(Canvas& canvas, double value, int decimals) {
    if (!have_font_ || !same_font(font_, canvas.font)) {
        stamps_.clear();
        font_ = canvas.font;
        have_font_ = true;
    }
    const std::pair<quint64, int> key{bits_of(value), decimals};
    auto found = stamps_.constFind(key);
    if (found != stamps_.constEnd())
        return *found;
    // Clearing drops every stamp, so a reference returned earlier must not be held across another
    // call.
    if (stamps_.size() >= capacity)
        stamps_.clear();
    return *stamps_.insert(key, render(canvas, value, decimals));
}

NumberStamp NumberStamps::render(Canvas& canvas, double value, int decimals) {
    NumberStamp stamp;
    stamp.text = float_to_fixed(value, 5, decimals);
    stamp.width = canvas.text_width(stamp.text);
    stamp.height = canvas.text_height(stamp.text);
    Canvas& s = *scratch_;
    // The scratch canvas only grows, each side separately, so labels of mixed sizes do not keep
    // resizing it.
    if (s.width() < stamp.width || s.height() < stamp.height)
        s.resize(std::max(s.width(), stamp.width), std::max(s.height(), stamp.height), box_colour);
    s.clear(box_colour);
    s.font = canvas.font;
    s.font.color = ink_colour;
    s.brush.color = box_colour;
    s.brush.style = BrushStyle::Solid;
    s.text_out(0, 0, stamp.text);
    for (int y = 0; y < stamp.height; ++y) {
        for (int x = 0; x < stamp.width; ++x) {
            if (s.pixel(x, y) != ink_colour)
                continue;
            // Extends the last run when this pixel touches it in the same row: ink at x = 3, 4, 5
            // of row 2 becomes the single run {3, 2, 3}.
            if (!stamp.ink.empty() && stamp.ink.back().y == y &&
                stamp.ink.back().x + stamp.ink.back().length == x)
                ++stamp.ink.back().length;
            else
                stamp.ink.push_back({x, y, 1});
        }
    }
    return stamp;
}

void NumberStamps::draw(Canvas& canvas, const NumberStamp& stamp, int x, int y) {
    // The pen moves before the visibility test, so a label outside the canvas still leaves it
    // where the caller expects.
    canvas.move_to(x + stamp.width, y);
    if (x >= canvas.width() || y >= canvas.height() || x + stamp.width < 0 || y + stamp.height < 0)
        return;
    if (canvas.brush.style == BrushStyle::Solid)
        canvas.fill_rect(x, y, x + stamp.width, y + stamp.height);
    // The runs are filled through the brush, which borrows the font colour and gets its own back
    // below.
    const int box = canvas.brush.color;
    canvas.brush.color = canvas.font.color;
    for (const InkRun& run : stamp.ink)
        canvas.fill_rect(x + run.x, y + run.y, x + run.x + run.length, y + run.y + 1);
    canvas.brush.color = box;
}
