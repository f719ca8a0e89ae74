/*
 * Keeps an efficient frontier in step with the assets and the risk-free rate, draws it as a line
 * through its points and describes it in words. Each draw first compares a key of all the inputs
 * with the one last used, and computes again only if they differ or the last attempt failed. The
 * description reads what the last draw left behind, so draw must come first. To measure many
 * portfolios quickly, a table of equal steps in mean narrows the search for the frontier points
 * around a given mean.
 */
#include "models/portfolio/ui/frontier_curve_ui.h"

#include "numeric/errors.h"
#include "platform/convert.h"
#include "plot/abstract_form.h"
#include "plot/theory_line.h"

#include <algorithm>
#include <cmath>

namespace {
const QString dot = QStringLiteral(" \u00b7 ");
} // namespace

void FrontierCurve::update(const AssetTable& assets, bool risk_free_present,
                           const QString& rate_text) {
    const int n = assets.asset_count;
    std::vector<double> key;
    key.reserve(2 + n + n * n);
    key.push_back(n);
    key.push_back(risk_free_present ? 1 : 0);
    for (int i = 1; i <= n; ++i)
        key.push_back(assets.asset_mean[i]);
    for (int i = 1; i <= n; ++i)
        key.insert(key.end(), &assets.asset_cov[i][1], &assets.asset_cov[i][1] + n);
    // Stays 0 without the risk-free asset, so the text is then not read and editing it does not
    // cause a new computation.
    double rate = 0;
    try {
        if (risk_free_present)
            rate = str_to_float(rate_text);
    } catch (const Exception& e) {
        // The failure is noted before any computing. With the key gone and valid_ false, the next
        // readable rate leads to a fresh computation.
        key_.clear();
        valid_ = false;
        failure_ = QString::fromStdString(e.what());
        return;
    }
    key.push_back(rate);
    // A key match counts only after a success, so inputs that failed are tried again at each
    // update.
    if (valid_ && key == key_)
        return;
    key_ = std::move(key);
    asset_count_ = n;
    risk_free_ = risk_free_present;
    rate_ = rate;
    try {
        frontier_ = efficient_frontier(assets, risk_free_present, rate);
        valid_ = true;
        failure_.clear();
        index_points();
    } catch (const Exception& e) {
        // The step table holds positions in the old points, so it is rebuilt together with the
        // emptied frontier.
        frontier_ = {};
        index_points();
        valid_ = false;
        failure_ = QString::fromStdString(e.what());
    }
}

void FrontierCurve::draw(TAbstractForm& form, const AssetTable& assets, bool risk_free_present,
                         const QString& rate_text) {
    update(assets, risk_free_present, rate_text);
    if (!valid_ || frontier_.points.empty())
        return;
    const int colour = TheoryLine::colour();
    const std::vector<FrontierPoint>& points = frontier_.points;
    form.moveto(points.front().sd, points.front().mean);
    for (std::size_t i = 1; i < points.size(); ++i)
        form.lineto(colour, 1, points[i].sd, points[i].mean);
    // Lines leave out their end point; a single point (one asset) is that point alone.
    form.canvas().set_pixel(form.integerx(points.back().sd), form.integery(points.back().mean),
                            colour);
}

void FrontierCurve::index_points() {
    const std::vector<FrontierPoint>& points = frontier_.points;
    start_.clear();
    // With fewer than two points, or no spread in mean, the table stays empty and frontier_sd
    // searches all the points; this also keeps its division by the span away from zero.
    if (points.size() < 2 || !(points.back().mean > points.front().mean))
        return;
    const double low = points.front().mean;
    const double span = points.back().mean - low;
    start_.resize(buckets + 1);
    std::size_t i = 0;
    for (int b = 0; b <= buckets; ++b) {
        const double edge = low + span * b / buckets;
        // The edges rise with b, so i only moves forward and one pass over the points fills the
        // whole table. This relies on the points being in order of rising mean. With means from 2
        // to 10, step 512 has its edge at 2 + 8 * 512 / 1024 = 6.
        while (i < points.size() && points[i].mean < edge)
            ++i;
        start_[static_cast<std::size_t>(b)] = static_cast<int>(i);
    }
}

bool FrontierCurve::frontier_sd(double mean, double& sd) const {
    const std::vector<FrontierPoint>& points = frontier_.points;
    if (points.empty() || mean < points.front().mean || mean > points.back().mean)
        return false;
    // The first point with a mean of at least `mean`, searched between the edges of the buckets
    // either side of the one the mean falls in: a bucket number rounded the wrong way still
    // leaves that point inside, so the answer is the one a search of all points gives.
    auto first = points.begin();
    auto last = points.end();
    if (!start_.empty()) {
        const double low = points.front().mean;
        const double span = points.back().mean - low;
        // The largest mean would give step 1024, one past the last, so it is held to 1023. With
        // means from 2 to 10, a mean of 6 gives b = 512 and a search from start_[511] to
        // start_[514].
        const int b = std::clamp(static_cast<int>((mean - low) / span * buckets), 0, buckets - 1);
        first += start_[static_cast<std::size_t>(std::max(b - 1, 0))];
        last = points.begin() + start_[static_cast<std::size_t>(std::min(b + 2, buckets))];
        // Near the top the search runs to the real end, so rounding in the last edge cannot shut
        // out the highest points.
        if (b + 2 >= buckets)
            last = points.end();
    }
    const auto above = std::lower_bound(
        first, last, mean, [](const FrontierPoint& p, double m) { return p.mean < m; });
    // No point lies before the first one to interpolate from, so its own value is the answer. The
    // range check above ensures that some point reaches the mean, so the result is not the end.
    if (above == points.begin()) {
        sd = above->sd;
        return true;
    }
    const FrontierPoint& a = *(above - 1);
    const FrontierPoint& b = *above;
    // Between a point with mean 4 and sd 10 and one with mean 6 and sd 14, a mean of 5 gives t =
    // 0.5 and sd = 12.
    const double t = b.mean > a.mean ? (mean - a.mean) / (b.mean - a.mean) : 0;
    sd = a.sd + t * (b.sd - a.sd);
    return true;
}

QString FrontierCurve::text(const std::vector<PortfolioMark>& portfolios) const {
    const QString head = QStringLiteral("Efficient frontier (long only");
    if (!valid_)
        return head + QStringLiteral("): none (") + failure_ + QStringLiteral(")");
    if (frontier_.points.empty())
        return head + QStringLiteral("): click in the plane in \"Enter new asset\" mode");
    QString text = head;
    if (risk_free_)
        text +=
            QStringLiteral(", risk-free asset at ") + theory_number(rate_) + QStringLiteral(" %");
    text +=
        QStringLiteral(") of ") + QString::number(asset_count_) +
        (asset_count_ == 1 ? QStringLiteral(" asset: means ") : QStringLiteral(" assets: means ")) +
        theory_number(frontier_.points.front().mean, 4) + QStringLiteral(" to ") +
        theory_number(frontier_.points.back().mean, 4) + QStringLiteral(" %");
    // The portfolio nearest to the frontier, measured across at its own mean.
    bool found = false;
    double nearest = 0;
    for (const PortfolioMark& p : portfolios) {
        double sd = 0;
        if (!frontier_sd(p.mean, sd))
            continue;
        // Straight lines between points can lie slightly to the right of the exact curve, so a
        // portfolio very near it may come out with less sd than the line; its gap then counts as
        // 0. Portfolios outside the frontier's means were skipped above.
        const double gap = std::max(p.sd - sd, 0.0);
        if (!found || gap < nearest)
            nearest = gap;
        found = true;
    }
    if (!found)
        return text + dot + QStringLiteral("no portfolio within those means");
    return text + dot + QStringLiteral("nearest portfolio ") + theory_number(nearest, 3) +
           QStringLiteral(" % of sd from it");
}
