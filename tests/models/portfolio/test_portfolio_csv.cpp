// The portfolio tables where values do not exist: beside a riskless asset (sd 0) a correlation
// is 0 / 0, and a portfolio made before an asset was added has no weight for it. Correlations by
// hand: cov 50 between sds 10 and 20 gives rho = 50 / 200 = 0.25.

#include "models/portfolio/model/portfolio_csv.h"
#include "strict_csv.h"

#include <gtest/gtest.h>

#include <memory>

TEST(PortfolioCsv, MissingValuesAreEmptyFields) {
    auto assets = std::make_unique<AssetTable>();
    assets->add_asset(10, 4);
    assets->add_asset(20, 6);
    assets->asset_cov[1][2] = assets->asset_cov[2][1] = 50;
    PortfolioList portfolios;
    Tportfolio& old = *portfolios.append(1, 2, 3);
    old.n_assets = 2;
    old.weights[0] = 0.5;
    old.weights[1] = 0.25;
    old.weights[2] = 0.25;
    assets->add_asset(0, 3); // riskless, added after the portfolio

    const CsvRows mv = read_csv_with_header(mean_variance_csv(*assets, portfolios, 2.5).csv());
    ASSERT_EQ(mv.rows.size(), 5u); // risk-free, three assets, one portfolio
    EXPECT_EQ(mv.rows[0].at("kind"), "risk_free");
    EXPECT_EQ(csv_double(mv.rows[0].at("mean")), 2.5);
    EXPECT_EQ(csv_double(mv.rows[1].at("asset_2")), 0.25);
    EXPECT_EQ(mv.rows[1].at("asset_3"), "");
    EXPECT_EQ(mv.rows[3].at("asset_3"), "");
    EXPECT_EQ(mv.rows[4].at("risk_free"), "0.5");
    EXPECT_EQ(mv.rows[4].at("asset_3"), "");

    const CsvRows corr = read_csv_with_header(correlation_csv(*assets).csv());
    EXPECT_EQ(corr.header.back(), "corr_3");
    EXPECT_EQ(csv_double(corr.rows[1].at("corr_1")), 0.25);
    EXPECT_EQ(corr.rows[2].at("corr_2"), "");

    // The asset at position 2 deleted since: the portfolio keeps its weight, the asset is gone.
    assets->delete_asset(3);
    assets->delete_asset(2);
    const CsvRows w = read_csv_with_header(portfolio_weights_csv(old, *assets, 2.5).csv());
    ASSERT_EQ(w.rows.size(), 4u);
    EXPECT_EQ(csv_double(w.rows[2].at("weight")), 0.25);
    EXPECT_EQ(w.rows[2].at("mean"), "");
    EXPECT_EQ(w.rows[3].at("asset"), "portfolio");
    EXPECT_EQ(csv_double(w.rows[3].at("weight")), 1);
}
