#pragma once

#include "models/portfolio/model/mean_var_cache.h"
#include "models/portfolio/ui/cross_layer_ui.h"

#include <vector>

class TAbstractForm;

// The crosses of the portfolio list on the mean-variance plane: up to 60000 of them, drawn over
// the axes, the frontier and the assets. Their picture is kept as a layer and set again over a
// new picture as long as the crosses, the view and the canvas size are those it was made for,
// so that a repaint for a change that does not move them (a step of a risk-free rate no
// portfolio holds, the theory line shown or hidden) does not draw 60000 crosses again.
//
// The layer is made on the second repaint of the same crosses: a repaint after which they move
// again (a rate that every portfolio holds, a running search) draws them directly.
class PortfolioCloud {
  public:
    // Draws the cross of every portfolio in list order (half-size 4, in its colour, at its sd
    // and mean) and notes them in the window's drawn extent, as drawcross does.
    void draw(TAbstractForm& form, const std::vector<PortfolioMark>& marks);

    // Whether the last draw set the crosses from the layer (made then or kept) rather than
    // drawing each one.
    bool last_from_layer() const { return last_from_layer_; }

    // False: every cross is drawn directly on the canvas, the picture the layer must match.
    bool use_layer = true;

  private:
    // True when the window's view, frame and canvas and the crosses are those of the last
    // draw; otherwise makes them the new key and returns false.
    bool same_key(TAbstractForm& form, const std::vector<PortfolioMark>& marks);

    CrossLayer layer_;
    bool key_valid_ = false;
    bool layer_valid_ = false; // the layer holds the crosses of the key
    bool last_from_layer_ = false;
    double view_[4] = {};
    int frame_[4] = {};
    int canvas_width_ = 0;
    int canvas_height_ = 0;
    std::vector<PortfolioMark> marks_;
    // The least and largest sd and mean of the crosses, for the drawn extent.
    double sd_low_ = 0, sd_high_ = 0, mean_low_ = 0, mean_high_ = 0;
};
