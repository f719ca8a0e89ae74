/*
 * Edits the asset arrays in place, keeping positions 1..asset_count contiguous and the covariance
 * matrix symmetric.
 */
#include "models/portfolio/model/asset_table.h"

#include "numeric/errors.h"

#include <cmath>

void AssetTable::add_asset(double x, double y) {
    if (asset_count >= max_assets)
        throw Exception("At most 100 assets");
    const int k = ++asset_count;
    asset_mean[k] = y;
    // Clears the full row and column because delete_asset leaves old values in the position it
    // frees.
    for (int j = 1; j <= max_assets; ++j) {
        asset_cov[k][j] = 0;
        asset_cov[j][k] = 0;
    }
    // The sign of x is lost here: -3 and 3 both store 9, and sd() gives 3.
    asset_cov[k][k] = x * x;
}

void AssetTable::delete_asset(int k) {
    if (asset_count == 0 || k < 1 || k > asset_count)
        return;
    const int n = asset_count;
    for (int i = k; i <= n - 1; ++i)
        asset_mean[i] = asset_mean[i + 1];
    // Close the gap of column k in every row, then of row k in the rows below it.
    for (int r = 1; r <= n; ++r)
        for (int c = k; c <= n - 1; ++c)
            asset_cov[r][c] = asset_cov[r][c + 1];
    // Column k is already closed in row r + 1, so [k][k] receives the old [k + 1][k + 1].
    for (int r = k; r <= n - 1; ++r)
        for (int c = 1; c <= n; ++c)
            asset_cov[r][c] = asset_cov[r + 1][c];
    --asset_count;
}

void AssetTable::move_asset(int k, double x, double y) {
    if (asset_count == 0 || k < 1 || k > asset_count)
        return;
    asset_mean[k] = y;
    asset_cov[k][k] = x * x;
}

double AssetTable::sd(int k) const {
    return std::sqrt(asset_cov[k][k]);
}
