#pragma once

#include "models/portfolio/cross_layer_ui.h"

#include <vector>

class PortfolioList;
class TAbstractForm;

// The crosses of the portfolio list on the mean-variance plane: up to 60000 of them, drawn over
// the axes, the frontier and the assets. Their picture is kept as a layer and set again over a
// new picture as long as the crosses, the view and the canvas size are those it was made for,
// so that a repaint for a change that does not move them (a step of a risk-free rate no
// portfolio holds, the theory line shown or hidden) does not draw 60000 crosses again.
class PortfolioCloud {
  public:
    // Draws the cross of every portfolio in list order (half-size 4, its colour, at its sd and
    // mean as last computed) and notes them in the window's drawn extent, as drawcross does.
    void draw(TAbstractForm& form, const PortfolioList& list);

    // Whether the last draw set the kept layer again, without drawing a cross.
    bool last_from_layer() const { return last_from_layer_; }

    // False: every cross is drawn directly on the canvas, the picture the layer must match.
    bool use_layer = true;

  private:
    struct Mark {
        double sd;
        double mean;
        int colour;
    };
    // True when the window's view, frame and canvas and the list's crosses are those of the
    // layer; otherwise makes them the new key and returns false.
    bool same_key(TAbstractForm& form, const PortfolioList& list);

    CrossLayer layer_;
    bool valid_ = false;
    bool last_from_layer_ = false;
    double view_[4] = {};
    int frame_[4] = {};
    int canvas_width_ = 0;
    int canvas_height_ = 0;
    std::vector<Mark> marks_;
    // The least and largest sd and mean of the crosses, for the drawn extent.
    double sd_low_ = 0, sd_high_ = 0, mean_low_ = 0, mean_high_ = 0;
};
