/*
 * Draws the portfolios' crosses either one by one or through a stored layer. In layer mode, draw
 * asks same_key whether the stored picture still fits; if not, it converts the portfolios to
 * pixels, rebuilds the layer and records their extremes. Either way the layer is then set on the
 * canvas and the extremes are reported to the form.
 */
#include "models/portfolio/portfolio_cloud_ui.h"

#include "models/portfolio/portfolio_list.h"
#include "plot/abstract_form.h"

#include <algorithm>
#include <cstring>

namespace {
// A portfolio's cross is larger than an asset's (3).
constexpr int cross_half = 4;

// Compares representations, not values: a NaN matches an identical NaN, so it does not force a
// rebuild on every draw, while 0 and -0 count as different and merely cost one.
bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

// On a mismatch the new key is stored as valid before the layer exists, so the caller must rebuild
// the layer right after a false result.
bool PortfolioCloud::same_key(TAbstractForm& form, const PortfolioList& list) {
    const double view[4] = {form.view_left, form.view_right, form.view_top, form.view_bottom};
    const int frame[4] = {form.frame_left, form.frame_right, form.frame_top, form.frame_bottom};
    const Canvas& canvas = form.canvas();
    // The size test comes last but before the loop, which indexes marks_ by list position.
    bool same = valid_ && std::memcmp(view, view_, sizeof view) == 0 &&
                std::memcmp(frame, frame_, sizeof frame) == 0 && canvas.width() == canvas_width_ &&
                canvas.height() == canvas_height_ &&
                static_cast<int>(marks_.size()) == list.count();
    for (int i = 1; same && i <= list.count(); ++i) {
        const Tportfolio& p = list[i];
        const Mark& m = marks_[static_cast<std::size_t>(i - 1)];
        same = same_bits(p.sd, m.sd) && same_bits(p.mean, m.mean) && p.colour == m.colour;
    }
    if (same)
        return true;
    std::memcpy(view_, view, sizeof view);
    std::memcpy(frame_, frame, sizeof frame);
    canvas_width_ = canvas.width();
    canvas_height_ = canvas.height();
    marks_.clear();
    marks_.reserve(static_cast<std::size_t>(list.count()));
    for (int i = 1; i <= list.count(); ++i) {
        const Tportfolio& p = list[i];
        marks_.push_back({p.sd, p.mean, p.colour});
    }
    valid_ = true;
    return false;
}

void PortfolioCloud::draw(TAbstractForm& form, const PortfolioList& list) {
    last_from_layer_ = false;
    const int count = list.count();
    if (count == 0)
        return;
    // The layer stands for the crosses' pixels; the drawn extent is kept as its corners, which
    // bound it as the points themselves do on linear axes.
    if (!use_layer || form.log_x || form.log_y) {
        // Drops the key, so the next draw through the layer rebuilds it.
        valid_ = false;
        for (int i = 1; i <= count; ++i) {
            const Tportfolio& p = list[i];
            form.drawcross(p.colour, cross_half, p.sd, p.mean);
        }
        return;
    }
    if (same_key(form, list)) {
        last_from_layer_ = true;
    } else {
        std::vector<PixelCross> crosses;
        crosses.reserve(static_cast<std::size_t>(count));
        // The list is not empty here, so its first portfolio can seed the extremes.
        sd_low_ = sd_high_ = list[1].sd;
        mean_low_ = mean_high_ = list[1].mean;
        for (int i = 1; i <= count; ++i) {
            const Tportfolio& p = list[i];
            crosses.push_back({form.integerx(p.sd), form.integery(p.mean), p.colour});
            sd_low_ = std::min(sd_low_, p.sd);
            sd_high_ = std::max(sd_high_, p.sd);
            mean_low_ = std::min(mean_low_, p.mean);
            mean_high_ = std::max(mean_high_, p.mean);
        }
        layer_.build(canvas_width_, canvas_height_, crosses, cross_half);
    }
    layer_.set_on(form.canvas());
    const PixelReach reach{cross_half, cross_half, cross_half, cross_half};
    // Noted on reuse too, from the stored extremes. Crosses at (10, 5) and (20, 3) give the
    // corners (10, 3) and (20, 5), each widened by the cross's half-size.
    form.note_drawn(sd_low_, mean_low_, reach);
    form.note_drawn(sd_high_, mean_high_, reach);
}
