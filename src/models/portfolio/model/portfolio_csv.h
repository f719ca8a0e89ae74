#pragma once

#include "models/portfolio/model/asset_table.h"
#include "models/portfolio/model/portfolio.h"
#include "models/portfolio/model/portfolio_list.h"
#include "numeric/csv_writer.h"

#include <optional>

// The portfolio windows' numbers as tables; means and standard deviations in percent.

// The mean-variance plane: the risk-free asset when present (kind risk_free, number 0, its rate
// as mean, sd 0), one row per asset, then one per portfolio. Columns: kind, number, mean, sd,
// risk_free, asset_1..asset_n. For an asset, asset_j is its correlation with asset j (blank
// beside a riskless asset, where it is 0 / 0) and risk_free is blank; for a portfolio, risk_free
// and asset_j are its weights (blank beyond the assets it was made with).
CsvTable mean_variance_csv(const AssetTable& assets, const PortfolioList& portfolios,
                           std::optional<double> risk_free_rate);

// One row per asset: asset, mean, sd, corr_1..corr_n, the full symmetric matrix of
// rho_ij = cov_ij / sqrt(var_i var_j) (blank where a variance is 0).
CsvTable correlation_csv(const AssetTable& assets);

// How one portfolio is split: a row for the risk-free asset (asset 0, its rate as mean), one
// per asset it was made with (weight, the asset's mean and sd), and a last row "portfolio" with
// the sum of the weights and the portfolio's own mean and sd.
CsvTable portfolio_weights_csv(const Tportfolio& portfolio, const AssetTable& assets,
                               double risk_free_rate);
