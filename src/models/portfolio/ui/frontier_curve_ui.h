#pragma once

#include "models/portfolio/model/asset_table.h"
#include "models/portfolio/model/efficient_frontier.h"
#include "models/portfolio/model/mean_var_cache.h"

#include <QString>

#include <vector>

class TAbstractForm;

// The exact long-only efficient frontier of the mean-variance window's assets (with the
// risk-free asset when it is present), drawn as a thin curve in the theory line's colour, and
// the theory line that goes with it: how close the portfolios come to the frontier. The
// frontier is computed again only when the assets, the presence of the risk-free asset or its
// rate change, so the repaints of a running search cost no more than before.
class FrontierCurve {
  public:
    // Brings the frontier up to date with the assets and, if it can be had, draws it. A frontier
    // that cannot be had (a rate that is not a number while the risk-free asset is present, a
    // covariance matrix that is not positive semi-definite) is not drawn; text() says why.
    void draw(TAbstractForm& form, const AssetTable& assets, bool risk_free_present,
              const QString& rate_text);

    // The theory line: the frontier's reach and the least distance, in standard deviation at
    // the same mean, between a portfolio and the frontier.
    QString text(const std::vector<PortfolioMark>& portfolios) const;

    const EfficientFrontier& frontier() const { return frontier_; }

  private:
    void update(const AssetTable& assets, bool risk_free_present, const QString& rate_text);
    // The frontier's standard deviation at `mean` (linear between its points); false outside
    // its range of means.
    bool frontier_sd(double mean, double& sd) const;

    // Where to look for a mean among the points: start_[b] is the first point whose mean is at
    // least that of the b-th of `buckets` equal steps from the least mean to the largest.
    void index_points();
    static constexpr int buckets = 1024;
    std::vector<int> start_;

    std::vector<double> key_; // what the frontier was computed from
    bool valid_ = false;
    EfficientFrontier frontier_;
    QString failure_;
    int asset_count_ = 0;
    bool risk_free_ = false;
    double rate_ = 0;
};
