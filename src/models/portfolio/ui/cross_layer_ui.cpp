/*
 * Draws crosses as pairs of diagonal lines, and can record the pixels they cover so that later
 * pictures get them without drawing the lines again. Recording draws on a private canvas whose
 * background is a colour that no cross uses, then scans it and keeps each pixel that differs.
 * Replaying sets those pixels and restores the pen, so later drawing carries on as if the crosses
 * had just been drawn.
 */
#include "models/portfolio/ui/cross_layer_ui.h"

#include "platform/canvas.h"

#include <QImage>

#include <algorithm>
#include <bitset>

void draw_crosses(Canvas& canvas, const std::vector<PixelCross>& crosses, int half) {
    for (const PixelCross& c : crosses) {
        canvas.pen.color = c.colour;
        canvas.pen.width = 1;
        canvas.move_to(c.x - half, c.y - half);
        // A line leaves out its end point, hence the extra 1: with half = 3 it runs from x - 3
        // towards x + 4 and covers the 7 pixels up to x + 3.
        canvas.line_to(c.x + half + 1, c.y + half + 1);
        canvas.move_to(c.x + half, c.y - half);
        canvas.line_to(c.x - half - 1, c.y + half + 1);
    }
}

int unused_colour(const std::vector<int>& colours) {
    // Most lists use a handful of colours: one pass over a block of candidates finds a free one.
    constexpr int base = 0x123457;
    constexpr int block = 256;
    std::bitset<block> taken;
    for (int c : colours) {
        const int d = (c & 0xFFFFFF) - base;
        if (d >= 0 && d < block)
            taken.set(static_cast<std::size_t>(d));
    }
    for (int d = 0; d < block; ++d)
        if (!taken.test(static_cast<std::size_t>(d)))
            return base + d;
    // Every candidate taken: the first gap among the sorted colours.
    std::vector<int> sorted;
    sorted.reserve(colours.size());
    for (int c : colours)
        sorted.push_back(c & 0xFFFFFF);
    std::sort(sorted.begin(), sorted.end());
    // Duplicates must go, or the walk below would stop too soon: 0, 0, 1 would give 1, which is
    // taken. Without them, 0, 1, 3 gives 2.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    int free = 0;
    for (int c : sorted) {
        if (c != free)
            break;
        ++free;
    }
    return free; // at most colours.size(), far below 2^24 for any list that fits in memory
}

CrossLayer::CrossLayer() = default;
CrossLayer::~CrossLayer() = default;

void CrossLayer::build(int width, int height, const std::vector<PixelCross>& crosses, int half) {
    pixels_.clear();
    drawn_ = !crosses.empty();
    if (!drawn_)
        return;
    std::vector<int> colours;
    colours.reserve(crosses.size());
    for (const PixelCross& c : crosses)
        colours.push_back(c.colour);
    // The layer's background is a colour no cross has: every other pixel is covered.
    const int background = unused_colour(colours);
    // The canvas is kept between builds of the same size, but the background may differ each time,
    // so it is cleared with the new one.
    if (!scratch_ || scratch_->width() != width || scratch_->height() != height)
        scratch_ = std::make_unique<Canvas>(width, height, background);
    else
        scratch_->clear(background);
    draw_crosses(*scratch_, crosses, half);
    pen_colour_ = scratch_->pen.color;
    pen_pos_ = scratch_->pen_pos();

    const QImage& image = scratch_->image();
    const QRgb clear = to_qrgb(background);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (row[x] != clear)
                pixels_.push_back({x, y, from_qrgb(row[x])});
    }
}

void CrossLayer::set_on(Canvas& canvas) const {
    for (const Pixel& p : pixels_)
        canvas.set_pixel(p.x, p.y, p.colour);
    // Tested apart from the pixels: crosses that all fall outside the canvas leave no pixels, yet
    // drawing them would still move the pen.
    if (drawn_) {
        canvas.pen.color = pen_colour_;
        canvas.pen.width = 1;
        canvas.move_to(pen_pos_.x(), pen_pos_.y());
    }
}
