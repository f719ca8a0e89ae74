#pragma once

#include "models/portfolio/model/asset_table.h"
#include "models/portfolio/model/portfolio_list.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <vector>

// The portfolio windows' tables as a lesson keeps them. Every real number is kept bit for bit:
// a run of IEEE binary64 values, little-endian, as one base64 text. A JSON number would lose the
// sign of a zero (a mean w0 r with w0 = 0 and r < 0 is -0, shown as "-0.00"), and 60000
// portfolios of 100 weights are 48 MB as bytes but more than twice that as decimal text.
//
// Bounds. A file may hold no more than the windows themselves do: 100 asset positions, 60000
// portfolios. The numbers are finite and small enough that no sum the windows form from them
// overflows: |mean| <= 1e100, |covariance| <= 1e200 (so sd <= 1e100), |weight| <= 1e9 (a
// portfolio defined by hand with a risk-free share of 2^31 percent has weights near 2e7). Then
// a variance sum_ij w_i w_j cov_ij stays below 1e4 * 1e18 * 1e200.
namespace portfolio_lesson {

constexpr double largest_mean = 1e100;
constexpr double largest_covariance = 1e200;
constexpr double largest_weight = 1e9;

// One number, kept bit for bit as the lists are; number_of is false for a value that is not
// one such text.
QJsonValue number_text(double x);
bool number_of(const QJsonValue& value, double& x);

// The asset table: {"count": n, "means": positions 1..m, "covariances": the lower triangle row
// by row, cov[i][1..i] for i = 1..m}, where m = `positions` >= n. Positions n + 1..m are those
// that deleted assets left and that portfolios made over more assets still read; the covariance
// matrix stays symmetric through every change of the table, so the triangle holds it all.
QJsonValue save_assets(const AssetTable& assets, int positions);
QString assets_problem(const QJsonValue& value);
// A checked value: the table exactly as saved, zero beyond its positions.
void load_assets(AssetTable& assets, const QJsonValue& value);
// An empty table, as a fresh window has.
QJsonValue no_assets();

// Portfolios in order: {"count": N, "sizes": each n_assets as one byte, "colours": each colour
// as a 32-bit integer, "kinds": one byte each, "seeds", "weights"} and, with `with_marks`,
// "marks": mean and sd of each. A portfolio whose weights are still those its random draw gave
// is kept as that draw (kind 1, or 2 with the risk-free weight drawn) and its 32-bit seed, and
// drawn again on loading: 4 bytes in place of up to 808. One that a search moved or a hand
// defined (kind 0) is kept as its weights[0..n_assets]. Without marks, a loaded portfolio's
// mean and sd are 0 until it is computed.
QJsonObject save_portfolios(const std::vector<const Tportfolio*>& portfolios, bool with_marks);
// The problem of a saved list (empty when it loads); `with_marks` as it was saved.
QString portfolios_problem(const QJsonValue& value, bool with_marks);
// The portfolios of a checked list.
std::vector<std::shared_ptr<Tportfolio>> load_portfolios(const QJsonObject& value, bool with_marks);

} // namespace portfolio_lesson
