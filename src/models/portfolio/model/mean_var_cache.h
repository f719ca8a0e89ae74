#pragma once

#include "models/portfolio/model/asset_table.h"
#include "models/portfolio/model/portfolio_list.h"

#include <cstddef>
#include <vector>

// Where a portfolio stands on the plane and its colour: what its cross is drawn from.
struct PortfolioMark {
    double sd = 0;
    double mean = 0;
    int colour = 0;
};

// The means and standard deviations of a list of portfolios, brought up to date as
// calc_mean_var gives them, without computing afresh a portfolio whose result cannot have
// changed. Each result is kept with the inputs it came from: the portfolio's n_assets and
// weights[0..n_assets], the rate, and the asset table's means and covariances at the positions
// the list uses. A portfolio whose inputs are bit for bit those of its last computation gets the
// kept mean and sd back, the very bits calc_mean_var would give.
//
// The rate enters only through the risk-free term w0 r, the first term of the mean's sum, and
// never the variance: a new rate computes the mean alone again. With w0 = ±0 and a finite rate
// that term is a zero whose sign is that of w0 times that of r, so a new rate of the same sign
// leaves the whole sum as it was: stepping the rate then computes only the means of the
// portfolios that hold the risk-free asset.
//
// Memory: n_assets + 1 doubles a portfolio, with a stride of the list's largest n_assets.
class MeanVarCache {
  public:
    // Brings portfolios 1..count() of `list` up to date, in list order, as
    // calc_mean_var(p, assets, rate) does. Throws as calc_mean_var does; the portfolios before
    // the one that threw are then up to date (updated() of them) and it keeps its old values.
    void update(const PortfolioList& list, const AssetTable& assets, double rate);

    // How many portfolios of the list the last update brought up to date (all of them, unless
    // it threw).
    int updated() const { return updated_; }
    // How many of those it computed afresh, wholly or (when only the rate moved it) the mean.
    int computed() const { return computed_; }
    // The marks of those portfolios in list order, gathered as they were brought up to date, so
    // that drawing them and measuring them need not visit 60000 portfolios again.
    const std::vector<PortfolioMark>& marks() const { return marks_; }

    // Forgets every kept result.
    void clear();

  private:
    struct Slot {
        bool valid = false;
        int n_assets = 0;
        double rate = 0;
        double mean = 0;
        double sd = 0;
    };
    bool same_assets(const AssetTable& assets, int n) const;
    void keep_assets(const AssetTable& assets, int n);

    std::vector<Slot> slots_;
    std::vector<PortfolioMark> marks_;
    std::vector<double> weights_; // slot i: weights[0..n_assets] at i * stride_
    std::size_t stride_ = 0;
    // The asset means and covariances at positions 1..used_ that the kept results came from.
    int used_ = -1;
    std::vector<double> asset_mean_;
    std::vector<double> asset_cov_;
    int updated_ = 0;
    int computed_ = 0;
};
