/*
 * Draws labels by rendering each text once on a scratch canvas, recording where its ink falls and
 * replaying that as filled rectangles. Both public calls first check the font, then get a stamp
 * and draw it; draw_number looks up the value's bits before formatting it. by_value_ holds
 * pointers into by_text_, so whenever the stamps are cleared the pointers must go too.
 */
#include "models/fdm/label_stamps_ui.h"

#include "platform/convert.h"

#include <algorithm>
#include <cstring>

namespace {
// Scratch colours: black ink on a white box over a background that neither can be.
constexpr int scratch_background = 0x010203;
constexpr int scratch_ink = 0x000000;
constexpr int scratch_box = 0xFFFFFF;
// Room around the box for glyph pixels that reach beyond it.
constexpr int margin = 8;

// Colour is left out: a stamp records only positions, and draw_stamp paints them in the current
// font colour.
bool same_font(const CanvasFont& a, const CanvasFont& b) {
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic &&
           a.underline == b.underline && a.name == b.name;
}
} // namespace

LabelStamps::LabelStamps() = default;
LabelStamps::~LabelStamps() = default;

void LabelStamps::follow_font(const Canvas& canvas) {
    if (have_font_ && same_font(font_, canvas.font))
        return;
    by_value_.clear();
    by_text_.clear();
    font_ = canvas.font;
    have_font_ = true;
}

const LabelStamps::Stamp& LabelStamps::stamp_of(Canvas& canvas, const QString& text) {
    if (auto it = by_text_.find(text); it != by_text_.end())
        return it->second;
    if (by_text_.size() >= text_capacity) {
        by_value_.clear();
        by_text_.clear();
    }
    Stamp s;
    s.width = canvas.text_width(text);
    s.height = canvas.text_height(text);
    const int w = s.width + 2 * margin;
    const int h = s.height + 2 * margin;
    // The scratch canvas only grows when needed and may be larger than this label, so the scan
    // below stops at w and h.
    if (!scratch_ || scratch_->width() < w || scratch_->height() < h)
        scratch_ = std::make_unique<Canvas>(std::max(w, 64), std::max(h, 32), scratch_background);
    Canvas& c = *scratch_;
    c.clear(scratch_background);
    c.font = font_;
    c.font.color = scratch_ink;
    c.brush.color = scratch_box;
    c.brush.style = BrushStyle::Solid;
    c.text_out(margin, margin, text);
    const QRgb ink = to_qrgb(scratch_ink);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(c.image().constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (row[x] != ink)
                continue;
            // Runs are half-open and relative to the box: with a margin of 8, ink in scratch
            // columns 10 to 12 is stored as x0 = 2, x1 = 5.
            const int x0 = x;
            while (x + 1 < w && row[x + 1] == ink)
                ++x;
            s.ink.push_back({y - margin, x0 - margin, x + 1 - margin});
        }
    }
    return by_text_.emplace(text, std::move(s)).first->second;
}

void LabelStamps::draw_stamp(Canvas& canvas, int x, int y, const Stamp& s) {
    // The pen moves before the early return, so it ends in the same place for a label off the
    // canvas.
    canvas.move_to(x + s.width, y);
    // Wholly outside the canvas: text_out draws nothing either.
    if (x >= canvas.width() || y >= canvas.height() || x + s.width < 0 || y + s.height < 0)
        return;
    canvas.fill_rect(x, y, x + s.width, y + s.height);
    // fill_rect paints in the brush colour, so the brush borrows the font colour for the ink and
    // gets its own back afterwards.
    const int box = canvas.brush.color;
    canvas.brush.color = canvas.font.color;
    for (const Stamp::Run& run : s.ink)
        canvas.fill_rect(x + run.x0, y + run.y, x + run.x1, y + run.y + 1);
    canvas.brush.color = box;
}

void LabelStamps::draw_text(Canvas& canvas, int x, int y, const QString& text) {
    follow_font(canvas);
    draw_stamp(canvas, x, y, stamp_of(canvas, text));
}

void LabelStamps::draw_number(Canvas& canvas, int x, int y, double value, int decimals) {
    follow_font(canvas);
    // The key is the value alone, so entries made with other decimals would show the wrong text.
    if (decimals != decimals_) {
        by_value_.clear();
        decimals_ = decimals;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const Stamp* stamp;
    if (auto it = by_value_.find(bits); it != by_value_.end()) {
        stamp = it->second;
    } else {
        // stamp_of may empty both maps, so the new entry is added only after it returns.
        stamp = &stamp_of(canvas, float_to_fixed(value, 5, decimals));
        if (by_value_.size() >= value_capacity)
            by_value_.clear();
        by_value_.emplace(bits, stamp);
    }
    const Stamp& s = *stamp;
    // Half the height, rounded down, lies above y: a label 13 high at y = 100 starts at row 94.
    draw_stamp(canvas, x, y - s.height / 2, s);
}
