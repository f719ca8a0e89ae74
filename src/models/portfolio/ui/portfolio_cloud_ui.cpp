/*
 * Draws the portfolio crosses one by one or sets a stored picture of them, depending on whether
 * the view, frame, canvas size or crosses changed since the last draw. same_key makes that
 * comparison and stores the new state; draw acts on the answer. On linear axes, the first draw of
 * a set of crosses is direct, the second builds the layer and later ones reuse it.
 */
#include "models/portfolio/ui/portfolio_cloud_ui.h"

#include "plot/abstract_form.h"

#include <algorithm>
#include <cstring>

namespace {
// A portfolio's cross is larger than an asset's (3).
constexpr int cross_half = 4;

// Comparing bytes lets a NaN match itself, so such a cross does not force a redraw at every
// repaint; 0.0 and -0.0 count as different.
bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

bool PortfolioCloud::same_key(TAbstractForm& form, const std::vector<PortfolioMark>& marks) {
    const double view[4] = {form.view_left, form.view_right, form.view_top, form.view_bottom};
    const int frame[4] = {form.frame_left, form.frame_right, form.frame_top, form.frame_bottom};
    const Canvas& canvas = form.canvas();
    bool same = key_valid_ && std::memcmp(view, view_, sizeof view) == 0 &&
                std::memcmp(frame, frame_, sizeof frame) == 0 && canvas.width() == canvas_width_ &&
                canvas.height() == canvas_height_ && marks.size() == marks_.size();
    // The size test above comes first, so marks_[i] exists for every i reached here.
    for (std::size_t i = 0; same && i < marks.size(); ++i)
        same = same_bits(marks[i].sd, marks_[i].sd) && same_bits(marks[i].mean, marks_[i].mean) &&
               marks[i].colour == marks_[i].colour;
    if (same)
        return true;
    std::memcpy(view_, view, sizeof view);
    std::memcpy(frame_, frame, sizeof frame);
    canvas_width_ = canvas.width();
    canvas_height_ = canvas.height();
    marks_ = marks;
    key_valid_ = true;
    layer_valid_ = false;
    sd_low_ = sd_high_ = mean_low_ = mean_high_ = 0;
    if (!marks.empty()) {
        // Starting from the first cross keeps zero out of the range: sds 12 and 15 give 12 to 15,
        // not 0 to 15.
        sd_low_ = sd_high_ = marks.front().sd;
        mean_low_ = mean_high_ = marks.front().mean;
    }
    for (const PortfolioMark& m : marks) {
        sd_low_ = std::min(sd_low_, m.sd);
        sd_high_ = std::max(sd_high_, m.sd);
        mean_low_ = std::min(mean_low_, m.mean);
        mean_high_ = std::max(mean_high_, m.mean);
    }
    return false;
}

void PortfolioCloud::draw(TAbstractForm& form, const std::vector<PortfolioMark>& marks) {
    last_from_layer_ = false;
    // The layer stands for the crosses' pixels and the drawn extent for their corners, which
    // bound them as the points themselves do on linear axes.
    if (!use_layer || form.log_x || form.log_y) {
        // Dropping the key makes the next draw on linear axes a direct one.
        key_valid_ = false;
        for (const PortfolioMark& m : marks)
            form.drawcross(m.colour, cross_half, m.sd, m.mean);
        return;
    }
    // Asked before the empty test, so that an emptied list replaces the key too.
    const bool same = same_key(form, marks);
    if (marks.empty())
        return;
    if (!same) {
        // New crosses: drawn directly, since they may well move again at the next repaint.
        for (const PortfolioMark& m : marks)
            form.drawcross(m.colour, cross_half, m.sd, m.mean);
        return;
    }
    if (!layer_valid_) {
        std::vector<PixelCross> crosses;
        crosses.reserve(marks.size());
        for (const PortfolioMark& m : marks)
            crosses.push_back({form.integerx(m.sd), form.integery(m.mean), m.colour});
        layer_.build(canvas_width_, canvas_height_, crosses, cross_half);
        layer_valid_ = true;
    }
    layer_.set_on(form.canvas());
    last_from_layer_ = true;
    const PixelReach reach{cross_half, cross_half, cross_half, cross_half};
    form.note_drawn(sd_low_, mean_low_, reach);
    form.note_drawn(sd_high_, mean_high_, reach);
}
