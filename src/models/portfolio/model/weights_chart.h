#pragma once

#include "models/portfolio/model/portfolio.h"

#include <vector>

// Where the weights chart draws each part of a portfolio, in client pixels. The chart fills the
// band area from x = 20 to CW - 20 and from y = P + 20 to CH - 20 (CW, CH the client size, P the
// panel height; H = CH - P - 40 its height):
//   the risk-free block:  x from 20 to 20 + a,  a = trunc((CW - 40) w0), the full height;
//   the band of asset i:  x from 20 + a to CW - 20,
//                         y from trunc(P + 20 + H S(i-1) / (1 - w0))
//                           to   trunc(P + 20 + H S(i)   / (1 - w0)),  S(i) = w1 + ... + wi,
// so each band is as high as its asset's share of the risky part, asset 1 at the top. Every
// rectangle covers its left and top edges and stops short of its right and bottom ones, and one
// given with its corners the wrong way round (a negative weight) covers the same pixels as its
// mirror. A wholly risk-free portfolio (w0 = 1) has no bands.
struct ChartRect {
    int left = 0;
    int top = 0;
    int right = 0;  // the first column past the rectangle
    int bottom = 0; // the first row past it

    bool contains(int X, int Y) const;
};

class WeightsChart {
  public:
    WeightsChart(const Tportfolio& p, int client_width, int client_height, int panel_height);

    // The risk-free block; empty (left = right) when w0 = 0.
    const ChartRect& risk_free_block() const { return block_; }
    // The bands of assets 1..n_assets, in drawing order (index 0 is asset 1); none when w0 = 1.
    const std::vector<ChartRect>& bands() const { return bands_; }

    // The part drawn at a pixel: 0 the risk-free block, i the band of asset i, -1 none. Where
    // parts overlap (negative weights), the one drawn last is the one seen.
    int part_at(int X, int Y) const;

  private:
    ChartRect block_;
    std::vector<ChartRect> bands_;
};
