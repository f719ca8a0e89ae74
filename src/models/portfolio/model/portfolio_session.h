#pragma once

#include "models/portfolio/model/asset_table.h"
#include "models/portfolio/model/portfolio.h"
#include "models/portfolio/model/portfolio_list.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Mean-variance portfolio theory: the assets, their correlations, the risk-free rate and the
// portfolios made so far, the portfolio the weights chart shows and a definition of one by hand.
// Qt-free; the model's windows share it by reference and repaint from what its operations
// report as changed.
class PortfolioSession {
  public:
    // What an operation changed, so that each window redraws what shows it.
    struct Changes {
        bool assets = false;       // assets entered, deleted, moved or loaded
        bool correlations = false; // covariances between assets
        bool portfolios = false;   // the list, or a portfolio's weights, mean or sd
        bool shown = false;        // the weights chart's portfolio, or its weights
        bool definition = false;   // a definition by hand started, moved on or ended
        // The weights chart's own portfolio was completed and computed: the plane draws its
        // cross.
        bool defined = false;

        Changes& operator|=(const Changes& other);
        bool any() const;
    };

    // The tables as a lesson keeps them. `assets` holds every position that a portfolio or the
    // shown one reads (`positions`, at least the asset count); `shown` is one of `portfolios`
    // or a portfolio of its own.
    struct LessonState {
        AssetTable assets;
        int positions = 0;
        std::vector<std::shared_ptr<Tportfolio>> portfolios;
        double rate = 0;
        std::optional<double> pruned_at;
        std::shared_ptr<Tportfolio> shown;
        bool defining = false;
        int entry_asset = 0;
        double entry_fraction = 0;
    };

    PortfolioSession();

    // ---- The tables ----

    // Mutable for setting a table up directly (tests, benchmarks, prepared pictures).
    const AssetTable& assets() const { return assets_; }
    AssetTable& assets() { return assets_; }
    const PortfolioList& portfolios() const { return portfolios_; }
    PortfolioList& portfolios() { return portfolios_; }
    int asset_count() const { return assets_.asset_count; }
    int portfolio_count() const { return portfolios_.count(); }

    // The risk-free rate (percent) the portfolios' means were last computed with.
    double risk_free_rate() const { return risk_free_rate_; }
    // Where the rate comes from when an operation needs it: the plane's "Risk free rate" box,
    // read at that moment so that a text that is not a number fails in the operation that
    // reads it. Without a source the rate last read stays.
    void set_rate_source(std::function<double()> source) { rate_source_ = std::move(source); }
    // The rate from the source, noted as the one last read.
    double read_rate();

    // ---- Assets and correlations ----

    // An asset at standard deviation sd (only sd^2 is kept) and mean `mean`, uncorrelated with
    // the others. Throws "At most 100 assets", changing nothing.
    Changes add_asset(double sd, double mean);
    // Removes the asset at position k; the later ones move up. Nothing for a k out of range.
    Changes delete_asset(int k);
    // Puts asset k at (sd, mean); its covariances stay, so its correlations change.
    Changes move_asset(int k, double sd, double mean);
    // cov_ij = cov_ji = rho sqrt(var_i var_j) for two different assets i and j; nothing for any
    // other pair. A covariance beyond the double range throws and changes nothing.
    Changes set_correlation(int i, int j, double rho);
    // Every pair's correlation to rho, row by row; a covariance beyond the double range throws
    // there, the pairs before it set.
    Changes set_all_correlations(double rho);

    // ---- Portfolios of the plane ----

    // The colour of the portfolios made from now on, as rgb(red, green, blue) forms it (a
    // channel beyond 255 carries into the next).
    void set_new_colour(int red, int green, int blue);
    // A new portfolio in the current colour at the end of the list; a pruning no longer
    // describes the list. Throws "At most 60000 portfolios", the list unchanged.
    std::shared_ptr<Tportfolio> append_portfolio();
    // Recomputes p's mean and sd at the rate read now.
    void compute(Tportfolio& p);
    // A random portfolio over all the assets (with a random risk-free weight when `risk_free`),
    // appended and computed. When the computation throws the portfolio stays, uncomputed.
    Changes add_random_portfolio(bool risk_free);
    // `count` of them, `made` told of each one computed; those made before an error stay.
    Changes add_random_portfolios(int count, bool risk_free,
                                  const std::function<void(const Tportfolio&)>& made);
    Changes clear_portfolios();
    // Every portfolio's mean and sd at the rate read now (not read without portfolios).
    Changes compute_portfolios();
    // "Evolve 1" on values already computed: removes every portfolio that another beats on
    // both mean and sd, and notes the rate it pruned at.
    Changes prune_dominated();
    // One step of "Evolve 2": each portfolio tries weights moved at random and keeps them
    // when they beat it on both counts.
    Changes evolve_step();
    const Tportfolio& trial_portfolio() const { return trial_; }
    // The rate of the last pruning, until the list is cleared or grows.
    std::optional<double> pruned_at() const { return prune_rate_; }
    // That rate when the kept set may no longer be the undominated one at the current rate:
    // the rate moved and the portfolios hold different risk-free weights, so their means moved
    // by different amounts w0 dr. Empty otherwise.
    std::optional<double> stale_pruning() const;

    // ---- The weights chart's portfolio ----

    const std::shared_ptr<Tportfolio>& shown() const { return shown_; }
    // Shows portfolio i of the list (1..count); nothing for another i.
    Changes select_portfolio(int i);
    // Shows a portfolio that may be no part of the list.
    Changes show(std::shared_ptr<Tportfolio> p);
    // Its position in the list, 0 when it is not there (or nothing is shown).
    int shown_position() const;

    // A portfolio by hand: appended in the current colour, shown, over the current assets with
    // risk-free weight w0 and the risky weights at 0. Over two assets or more the boundaries
    // between their bands are placed next; over fewer there is none to place: the one asset, if
    // any, takes the rest and the definition is complete at once (defining() stays false).
    // Throws "At most 60000 portfolios", changing nothing.
    Changes start_definition(double w0);
    // The next boundary at height fraction f of the band area: the asset being entered gets
    // (f - previous f) of the risky part 1 - w0; after the last boundary the last asset takes
    // what is left and the definition is complete.
    Changes place_boundary(double f);
    // After a definition is complete: the shown portfolio's mean and sd at the rate read now.
    Changes compute_defined();
    bool defining() const { return defining_; }
    // The asset whose share the next boundary ends, and the fraction of the last one placed.
    int entry_asset() const { return entry_asset_; }
    double entry_fraction() const { return entry_fraction_; }

    // ---- Windows that follow changes made elsewhere ----

    // The plane hears of the changes the other windows make: a new correlation moves its
    // frontier, a portfolio defined by hand gets its cross.
    void set_listener(std::function<void(const Changes&)> listener) {
        listener_ = std::move(listener);
    }
    // Called by the window that made the changes, after it has redrawn itself.
    void announce(const Changes& changes) const;

    // ---- Lessons ----

    // The asset positions that the assets, the portfolios and the shown portfolio read: a
    // portfolio made over more assets than there are now pairs its later weights with the
    // positions deleted assets left, which keep their means and covariances.
    int used_positions() const;
    LessonState lesson_state() const;
    // The whole state, as the pieces below load it in turn.
    Changes load_lesson_state(const LessonState& state);
    Changes load_assets(const AssetTable& assets);
    Changes load_portfolios(std::vector<std::shared_ptr<Tportfolio>> list, double rate,
                            std::optional<double> pruned_at);
    // A definition under way needs a portfolio shown.
    Changes load_shown(std::shared_ptr<Tportfolio> shown, bool defining, int entry_asset,
                       double entry_fraction);

  private:
    AssetTable assets_;
    PortfolioList portfolios_;
    double risk_free_rate_ = 0;
    Tportfolio trial_;
    std::optional<double> prune_rate_;
    int new_red_ = 150;
    int new_green_ = 150;
    int new_blue_ = 150;
    std::shared_ptr<Tportfolio> shown_;
    bool defining_ = false;
    int entry_asset_ = 0;
    double entry_fraction_ = 0;
    std::function<double()> rate_source_;
    std::function<void(const Changes&)> listener_;
};
