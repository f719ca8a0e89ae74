/*
 * Turns a portfolio's weights into pixel rectangles once, in the constructor, and answers hit
 * tests from those stored rectangles, so a changed weight or window size needs a new object.
 */
#include "models/portfolio/model/weights_chart.h"

#include "numeric/rounding.h"

#include <algorithm>

namespace {
int truncated(extended x) {
    int status = 0;
    return safe_trunc(x, status);
}
} // namespace

bool ChartRect::contains(int X, int Y) const {
    return X >= std::min(left, right) && X < std::max(left, right) && Y >= std::min(top, bottom) &&
           Y < std::max(top, bottom);
}

WeightsChart::WeightsChart(const Tportfolio& p, int client_width, int client_height,
                           int panel_height) {
    const int top = panel_height + 20;
    const int bottom = client_height - 20;
    const int right = client_width - 20;
    const extended H = client_height - panel_height - 40;
    const extended w0 = p.weights[0];
    const int a = truncated((client_width - 40) * w0);
    block_ = ChartRect{20, top, a + 20, bottom};
    // Band heights divide by the risky share 1 - w0: with none there is nothing to split.
    const extended risky = 1 - w0;
    if (risky == 0)
        return;
    bands_.reserve(static_cast<std::size_t>(std::max(p.n_assets, 0)));
    extended S = 0;
    for (int i = 1; i <= p.n_assets; ++i) {
        // The top repeats the expression behind the previous band's bottom, so neighbours share an
        // edge. With top 61, H 350, w0 0.5 and w1 0.25, band 1 runs from 61 to 236.
        const int y1 = truncated(top + H * S / risky);
        S += p.weights[i];
        const int y2 = truncated(top + H * S / risky);
        bands_.push_back(ChartRect{a + 20, y1, right, y2});
    }
}

int WeightsChart::part_at(int X, int Y) const {
    // Searches in reverse drawing order, the block last. Testing i before decrementing it keeps
    // the unsigned index from wrapping when there are no bands.
    for (std::size_t i = bands_.size(); i-- > 0;)
        if (bands_[i].contains(X, Y))
            return static_cast<int>(i) + 1;
    return block_.contains(X, Y) ? 0 : -1;
}
