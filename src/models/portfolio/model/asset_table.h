#pragma once

// The risky assets of the mean-variance plane: expected returns and their covariance matrix, in
// percent and percent squared. Positions count from 1; position 0 is unused so that the weight
// at position i of a portfolio pairs with the asset at position i.
//
// An asset's standard deviation is sqrt(asset_cov[k][k]); no separate value is stored. Every
// change of an off-diagonal entry writes both [i][j] and [j][i], so the matrix stays symmetric.
struct AssetTable {
    static constexpr int max_assets = 100;

    int asset_count = 0;
    double asset_mean[max_assets + 1] = {};
    double asset_cov[max_assets + 1][max_assets + 1] = {};

    // Appends an asset at standard deviation x (only x^2 is kept) and mean y, with no
    // covariance with any other position. Throws when the table is full, changing nothing.
    void add_asset(double x, double y);

    // Removes the asset at position k (1..asset_count); the assets after it move up one place,
    // their rows and columns of the covariance matrix with them. Nothing happens with no assets.
    void delete_asset(int k);

    // Puts the asset at position k at standard deviation x and mean y; its covariances with the
    // other assets stay, so its correlations change with the new standard deviation.
    void move_asset(int k, double x, double y);

    // sqrt(asset_cov[k][k]).
    double sd(int k) const;
};
