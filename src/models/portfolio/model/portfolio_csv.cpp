/*
 * Builds three tables: the assets and portfolios of the mean-variance plane, the correlation
 * matrix, and the split of one portfolio. Each table's header is fixed first, then rows are filled
 * cell by cell from left to right and closed with end_row, with a blank where a value does not
 * exist so that later cells stay in their columns. Correlations are not stored but derived from
 * the covariances.
 */
#include "models/portfolio/model/portfolio_csv.h"

#include "numeric/extended.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
// rho_ij, or nothing when either asset has no variance.
std::optional<double> correlation(const AssetTable& t, int i, int j) {
    // With variances 4 and 9 and covariance 3, scale is 36 and the result 3 / 6 = 0.5.
    const extended scale = static_cast<extended>(t.asset_cov[i][i]) * t.asset_cov[j][j];
    // Written as a negation so that a scale that is not a number also gives no value.
    if (!(scale > 0))
        return std::nullopt;
    return static_cast<double>(t.asset_cov[i][j] / std::sqrt(scale));
}

void optional_number(CsvTable& table, std::optional<double> value) {
    if (value)
        table.number(*value);
    else
        table.blank();
}
} // namespace

CsvTable mean_variance_csv(const AssetTable& assets, const PortfolioList& portfolios,
                           std::optional<double> risk_free_rate) {
    const int n_assets = assets.asset_count;
    // A portfolio can hold more weights than there are assets now, so the widest of them sets the
    // number of asset columns.
    int n = n_assets;
    for (int i = 1; i <= portfolios.count(); ++i)
        n = std::max(n, portfolios[i].n_assets);
    std::vector<std::string> header = {"kind", "number", "mean", "sd", "risk_free"};
    for (int j = 1; j <= n; ++j)
        header.push_back("asset_" + std::to_string(j));
    CsvTable table(header);

    if (risk_free_rate) {
        table.text("risk_free").integer(0).number(*risk_free_rate).number(0).blank();
        for (int j = 1; j <= n; ++j)
            table.blank();
        table.end_row();
    }
    for (int k = 1; k <= n_assets; ++k) {
        table.text("asset").integer(k).number(assets.asset_mean[k]).number(assets.sd(k)).blank();
        // The bound is tested first, so correlation is not asked about positions beyond the
        // present assets; the columns left over stay blank.
        for (int j = 1; j <= n; ++j)
            optional_number(table, j <= n_assets ? correlation(assets, k, j) : std::nullopt);
        table.end_row();
    }
    for (int i = 1; i <= portfolios.count(); ++i) {
        const Tportfolio& p = portfolios[i];
        table.text("portfolio").integer(i).number(p.mean).number(p.sd).number(p.weights[0]);
        for (int j = 1; j <= n; ++j)
            optional_number(table,
                            j <= p.n_assets ? std::optional<double>(p.weights[j]) : std::nullopt);
        table.end_row();
    }
    return table;
}

CsvTable correlation_csv(const AssetTable& assets) {
    const int n = assets.asset_count;
    std::vector<std::string> header = {"asset", "mean", "sd"};
    for (int j = 1; j <= n; ++j)
        header.push_back("corr_" + std::to_string(j));
    CsvTable table(header);
    for (int i = 1; i <= n; ++i) {
        table.integer(i).number(assets.asset_mean[i]).number(assets.sd(i));
        for (int j = 1; j <= n; ++j)
            optional_number(table, correlation(assets, i, j));
        table.end_row();
    }
    return table;
}

CsvTable portfolio_weights_csv(const Tportfolio& portfolio, const AssetTable& assets,
                               double risk_free_rate) {
    CsvTable table({"asset", "weight", "mean", "sd"});
    // Summed in extended precision and narrowed only when written, so the total shows little
    // rounding of its own.
    extended sum = portfolio.weights[0];
    table.integer(0).number(portfolio.weights[0]).number(risk_free_rate).number(0).end_row();
    for (int j = 1; j <= portfolio.n_assets; ++j) {
        sum += portfolio.weights[j];
        table.integer(j).number(portfolio.weights[j]);
        // A portfolio keeps weights for assets deleted since it was made.
        if (j <= assets.asset_count)
            table.number(assets.asset_mean[j]).number(assets.sd(j));
        else
            table.blank().blank();
        table.end_row();
    }
    table.text("portfolio").number(static_cast<double>(sum)).number(portfolio.mean);
    table.number(portfolio.sd).end_row();
    return table;
}
