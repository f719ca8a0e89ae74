#pragma once

#include "models/portfolio/model/asset_table.h"

#include <vector>

// The exact long-only mean-variance efficient frontier: for every attainable mean m between
// that of the minimum-variance portfolio and the largest, the least standard deviation of
//   min w' C w   subject to   mu' w = m,  1' w = 1,  w >= 0,
// with C the covariance matrix and mu the expected returns. The risk-free asset, when present,
// is one more asset with mean r, no variance and no covariance, held long only as the windows'
// portfolios hold it (0 <= w0 <= 1): no borrowing.
//
// Method: the critical line algorithm (Markowitz 1956), a parametric active-set method for
//   min 1/2 w' C w - lambda mu' w   subject to  1' w = 1,  w >= 0,
// followed from lambda = infinity (the largest mean) down to lambda = 0 (the least variance).
// With F the assets held (free) and the others at 0, the optimality conditions on F,
//   C_FF w_F + gamma 1 = lambda mu_F,   1' w_F = 1,
// give w_F and gamma affine in lambda, and the multipliers of the assets at 0,
//   eta_i = (C w)_i + gamma - lambda mu_i >= 0,
// affine as well. lambda falls until a held weight reaches 0 (the asset leaves F) or a
// multiplier reaches 0 (the asset joins F); these corner portfolios cut the frontier into
// pieces on which the weights are affine in the mean and the variance is a quadratic in it.
// Each piece is then sampled, so the points lie exactly on the frontier.
//
// A singular covariance (identical assets, perfect correlation, assets without variance) is
// allowed: an asset whose addition would leave no curvature in the new direction is exactly
// matched by a mix of those held, never improves on it, and stays out. Assets tied at the
// largest mean are first mixed into their least-variance portfolio.

struct FrontierPoint {
    double sd = 0;   // standard deviation, percent
    double mean = 0; // expected return, percent
    // weights[0] the risk-free share (0 without the risk-free asset), weights[1..n] the shares
    // of the assets at positions 1..n, as in a portfolio; never negative, summing to 1.
    std::vector<double> weights;
};

struct EfficientFrontier {
    // From the minimum-variance portfolio (lowest mean) up to the largest mean, in increasing
    // mean; empty when there is no asset at all.
    std::vector<FrontierPoint> points;
    // Positions in `points` of the corner portfolios, where an asset joins or leaves.
    std::vector<int> corners;
};

// The frontier of the table's assets 1..asset_count, with the risk-free asset at rate
// `risk_free_rate` when `risk_free_present`. The points are spread evenly along the
// frontier's length, measured in a plane where its sd range and its mean range both have
// length 1: about `resolution` intervals in all, each piece getting its share and at least one,
// with every corner among the points. Throws Exception for a covariance matrix that is not
// positive semi-definite (correlations entered outside -1..1 can make one), a value that is not
// a finite number, or a search that does not end.
EfficientFrontier efficient_frontier(const AssetTable& assets, bool risk_free_present,
                                     double risk_free_rate, int resolution = 256);

// The same for n assets given by their means and their n x n covariance matrix (row major);
// the weights of each point are then the n shares, at positions 0..n-1.
EfficientFrontier efficient_frontier(const std::vector<double>& mean,
                                     const std::vector<double>& cov, int resolution = 256);
