#pragma once

#include "models/portfolio/model/asset_table.h"
#include "numeric/extended.h"

#include <cstdint>

// One portfolio: weights[0] is the share of the risk-free asset, weights[1..n_assets] the shares
// of the risky assets at those positions of the asset table. A portfolio does not follow later
// changes of the asset count: weight i always pairs with the asset now at position i.
// mean and sd are those of the last calc_mean_var, in percent.
class Tportfolio {
  public:
    Tportfolio() = default;
    // colour = rgb(red, green, blue); every other field starts at zero.
    Tportfolio(int red, int green, int blue);

    double weights[AssetTable::max_assets + 1] = {};
    int n_assets = 0;
    double mean = 0;
    double sd = 0;
    int colour = 0;
    // How the weights were made: drawn by draw_random_portfolio from the random source at seed
    // drawn_from, or not (a portfolio defined by hand). A search that moves the weights leaves
    // this as it was: still_as_drawn() tells.
    enum class Origin : unsigned char { Made = 0, Drawn = 1, DrawnWithRiskFree = 2 };
    Origin origin = Origin::Made;
    std::uint32_t drawn_from = 0;
};

// Recomputes the portfolio's mean and standard deviation:
//   mean = w0 r + sum_i w_i mu_i,   variance = sum_i sum_j w_i w_j cov_ij  (i, j = 1..n_assets),
// sd = sqrt(variance), or 0 when a covariance matrix that is not positive semi-definite gives a
// negative variance. The risk-free asset has no variance and no covariance with the others.
// Weights are used as they stand. A result beyond the double range throws and leaves the
// portfolio as it was.
void calc_mean_var(Tportfolio& p, const AssetTable& assets, double risk_free_rate);

// The two halves of calc_mean_var, unrounded: the mean w0 r + sum_i w_i mu_i summed in that
// order, and the variance, which does not depend on the rate.
extended portfolio_mean(const Tportfolio& p, const AssetTable& assets, double risk_free_rate);
extended portfolio_variance(const Tportfolio& p, const AssetTable& assets);

// Copies mean, sd, n_assets, weights[0..n_assets] and colour; weights above the source's
// n_assets are left as they were in the target.
void copy_portfolio(Tportfolio& target, const Tportfolio& source);

// Uniformly distributed weights over all non-negative splits of 1 - w0 among n assets:
// n - 1 uniform cut points in [0, 1 - w0) sorted, bounded by 0 and 1 - w0, and the gaps between
// successive points as the weights. weights[0] = w0 and n_assets = n. Draws n - 1 uniforms.
void random_weights(Tportfolio& p, int n, extended w0);

// A random portfolio over n assets as "Random portfolio" makes one: with the risk-free asset
// present, its weight w0 is drawn first (uniform in [0, 1)), else w0 = 0; then random_weights.
// Notes the seed the draws started from and how they were made.
void draw_random_portfolio(Tportfolio& p, int n, bool risk_free);
// The weights that p's draw gave, drawn again from its seed into `weights` (n_assets + 1 of
// them); the random source is left where it was. p must have been drawn.
void draw_again(const Tportfolio& p, double* weights);
// Whether p was drawn and its weights are still, bit for bit, those its draw gave.
bool still_as_drawn(const Tportfolio& p);
