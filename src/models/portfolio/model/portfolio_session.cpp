/*
 * Carries out the edits on an asset table, a list of portfolios and the one portfolio shown, and
 * hands back flags for what an edit touched, which announce passes to the listener. compute takes
 * the rate through read_rate, which keeps the last value read in risk_free_rate_. A definition by
 * hand runs in order: start_definition, place_boundary until defining_ falls, then
 * compute_defined. prune_rate_ holds the rate of the last pruning until the list is extended,
 * cleared or loaded.
 */
#include "models/portfolio/model/portfolio_session.h"

#include "models/portfolio/model/portfolio_search.h"
#include "numeric/extended.h"
#include "numeric/fp_checks.h"

#include <algorithm>

namespace {
using Changes = PortfolioSession::Changes;

// The changes with the given flags set.
template <class... Flag> Changes changed(Flag... flags) {
    Changes c;
    ((c.*flags = true), ...);
    return c;
}
} // namespace

Changes& PortfolioSession::Changes::operator|=(const Changes& other) {
    assets = assets || other.assets;
    correlations = correlations || other.correlations;
    portfolios = portfolios || other.portfolios;
    shown = shown || other.shown;
    definition = definition || other.definition;
    defined = defined || other.defined;
    return *this;
}

bool PortfolioSession::Changes::any() const {
    return assets || correlations || portfolios || shown || definition || defined;
}

// The search's trial portfolio has a colour of its own; it is never drawn.
PortfolioSession::PortfolioSession() : trial_(1, 2, 3) {}

double PortfolioSession::read_rate() {
    // Without a source the stored rate stays in force; with one, the answer is stored, so
    // stale_pruning and lesson_state see the rate last read.
    if (rate_source_)
        risk_free_rate_ = rate_source_();
    return risk_free_rate_;
}

// ---- Assets and correlations ----

Changes PortfolioSession::add_asset(double sd, double mean) {
    assets_.add_asset(sd, mean);
    return changed(&Changes::assets);
}

Changes PortfolioSession::delete_asset(int k) {
    if (k < 1 || k > assets_.asset_count)
        return {};
    assets_.delete_asset(k);
    return changed(&Changes::assets);
}

Changes PortfolioSession::move_asset(int k, double sd, double mean) {
    if (k < 1 || k > assets_.asset_count)
        return {};
    assets_.move_asset(k, sd, mean);
    return changed(&Changes::assets);
}

namespace {
// rho sqrt(var_i var_j): the covariance of two assets with correlation rho.
double covariance_of(double rho, const AssetTable& t, int i, int j) {
    return checked_double(
        rho * checked_sqrt(static_cast<extended>(t.asset_cov[i][i]) * t.asset_cov[j][j]));
}
} // namespace

Changes PortfolioSession::set_correlation(int i, int j, double rho) {
    const int n = assets_.asset_count;
    if (i < 1 || i > n || j < 1 || j > n || i == j)
        return {};
    // Computed before either write, so a failed check leaves the matrix as it was. With variances
    // 16 and 25, rho = 0.3 gives 0.3 * 20 = 6.
    const double cov = covariance_of(rho, assets_, i, j);
    assets_.asset_cov[i][j] = cov;
    assets_.asset_cov[j][i] = cov;
    return changed(&Changes::correlations);
}

Changes PortfolioSession::set_all_correlations(double rho) {
    const int n = assets_.asset_count;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            if (i != j)
                assets_.asset_cov[i][j] = covariance_of(rho, assets_, i, j);
    return changed(&Changes::correlations);
}

// ---- Portfolios of the plane ----

void PortfolioSession::set_new_colour(int red, int green, int blue) {
    new_red_ = red;
    new_green_ = green;
    new_blue_ = blue;
}

std::shared_ptr<Tportfolio> PortfolioSession::append_portfolio() {
    prune_rate_.reset(); // the list is no longer what "Evolve 1" left
    return portfolios_.append(new_red_, new_green_, new_blue_);
}

void PortfolioSession::compute(Tportfolio& p) {
    calc_mean_var(p, assets_, read_rate());
}

Changes PortfolioSession::add_random_portfolio(bool risk_free) {
    std::shared_ptr<Tportfolio> p = append_portfolio();
    draw_random_portfolio(*p, assets_.asset_count, risk_free);
    compute(*p);
    return changed(&Changes::portfolios);
}

Changes
PortfolioSession::add_random_portfolios(int count, bool risk_free,
                                        const std::function<void(const Tportfolio&)>& made) {
    for (int i = 0; i < count; ++i) {
        add_random_portfolio(risk_free);
        // The portfolio is already computed when the callback receives it, so its mean and sd can
        // be used there.
        if (made)
            made(portfolios_[portfolios_.count()]);
    }
    return count > 0 ? changed(&Changes::portfolios) : Changes{};
}

Changes PortfolioSession::clear_portfolios() {
    portfolios_.clear();
    prune_rate_.reset();
    return changed(&Changes::portfolios);
}

Changes PortfolioSession::compute_portfolios() {
    for (int i = 1; i <= portfolios_.count(); ++i)
        compute(portfolios_[i]);
    return portfolios_.count() > 0 ? changed(&Changes::portfolios) : Changes{};
}

Changes PortfolioSession::prune_dominated() {
    ::prune_dominated(portfolios_);
    // An empty list has nothing that could go stale, so prune_rate_ is left as it is. The rate
    // noted is the last one read, not a fresh reading.
    if (portfolios_.count() > 0)
        prune_rate_ = risk_free_rate_;
    return changed(&Changes::portfolios);
}

Changes PortfolioSession::evolve_step() {
    // trial_ is scratch space reused from step to step. A trial goes through compute, so it is
    // judged at the current rate against the mean and sd its portfolio already holds.
    evolve2_step(portfolios_, trial_, [this](Tportfolio& q) { compute(q); });
    return changed(&Changes::portfolios);
}

std::optional<double> PortfolioSession::stale_pruning() const {
    if (!prune_rate_ || *prune_rate_ == risk_free_rate_ || portfolios_.count() == 0)
        return std::nullopt;
    // A portfolio's mean moves with the rate by w0 dr: portfolios that all hold the same
    // risk-free weight keep their order, and the kept set stays the undominated one.
    const double w0 = portfolios_[1].weights[0];
    // One differing weight is enough to report the old rate. If the rate rises by 2, a portfolio
    // with w0 = 0.5 gains 1 in mean and one with w0 = 0 gains nothing, so which of them dominates
    // can change.
    for (int i = 2; i <= portfolios_.count(); ++i)
        if (portfolios_[i].weights[0] != w0)
            return prune_rate_;
    return std::nullopt;
}

// ---- The weights chart's portfolio ----

Changes PortfolioSession::select_portfolio(int i) {
    if (i < 1 || i > portfolios_.count())
        return {};
    // The reference is shared with the list, so the shown portfolio outlives clear_portfolios.
    shown_ = portfolios_.ref(i);
    return changed(&Changes::shown);
}

Changes PortfolioSession::show(std::shared_ptr<Tportfolio> p) {
    shown_ = std::move(p);
    return changed(&Changes::shown);
}

int PortfolioSession::shown_position() const {
    if (!shown_)
        return 0;
    // Compares identity, not contents: two portfolios with equal weights are told apart, and one
    // that has left the list gives 0.
    for (int i = 1; i <= portfolios_.count(); ++i)
        if (portfolios_.ref(i) == shown_)
            return i;
    return 0;
}

Changes PortfolioSession::start_definition(double w0) {
    // The new portfolio starts all risk-free share and zero risky weights.
    std::shared_ptr<Tportfolio> p = append_portfolio();
    shown_ = p;
    p->n_assets = assets_.asset_count;
    p->weights[0] = w0;
    if (p->n_assets < 2) {
        // No boundary to place: the one asset, if any, takes the rest at once.
        if (p->n_assets == 1)
            p->weights[1] = static_cast<double>(1 - static_cast<extended>(p->weights[0]));
        defining_ = false;
    } else {
        defining_ = true;
        entry_asset_ = 1;
        entry_fraction_ = 0;
    }
    return changed(&Changes::portfolios, &Changes::shown, &Changes::definition);
}

// f is the cumulative share of the risky part, from 0 to 1, up to the boundary after asset
// entry_asset_. The weight is the step from the previous fraction times 1 - w0, non-negative as
// long as f does not fall below that fraction. With w0 = 0.2 and n = 3, f = 0.25 gives weight 1 =
// 0.2; then f = 0.75 gives weight 2 = 0.4 and weight 3 = 0.25 * 0.8 = 0.2, and the definition
// ends.
Changes PortfolioSession::place_boundary(double f) {
    if (!defining_ || !shown_)
        return {};
    Tportfolio& p = *shown_;
    const int n = p.n_assets;
    const extended risky = 1 - static_cast<extended>(p.weights[0]);
    // The portfolio may have been swapped for one over fewer assets during the definition:
    // never write beyond its weights.
    if (entry_asset_ <= n)
        p.weights[entry_asset_] =
            static_cast<double>((static_cast<extended>(f) - entry_fraction_) * risky);
    entry_fraction_ = f;
    ++entry_asset_;
    if (entry_asset_ > n - 1) {
        // The last asset takes the rest; the shares telescope to 1 - w0.
        if (entry_asset_ == n)
            p.weights[n] = static_cast<double>((1 - static_cast<extended>(f)) * risky);
        defining_ = false;
    }
    return changed(&Changes::portfolios, &Changes::shown, &Changes::definition);
}

Changes PortfolioSession::compute_defined() {
    if (!shown_)
        return {};
    compute(*shown_);
    return changed(&Changes::portfolios, &Changes::shown, &Changes::defined);
}

// ---- Windows that follow changes made elsewhere ----

void PortfolioSession::announce(const Changes& changes) const {
    if (listener_ && changes.any())
        listener_(changes);
}

// ---- Lessons ----

int PortfolioSession::used_positions() const {
    // Deleting assets does not shorten a portfolio's weights, and the shown portfolio may no
    // longer be in the list, so both are asked besides the asset count.
    int m = assets_.asset_count;
    for (int i = 1; i <= portfolios_.count(); ++i)
        m = std::max(m, portfolios_[i].n_assets);
    if (shown_)
        m = std::max(m, shown_->n_assets);
    return m;
}

PortfolioSession::LessonState PortfolioSession::lesson_state() const {
    LessonState s;
    s.assets = assets_;
    s.positions = used_positions();
    s.portfolios.reserve(static_cast<std::size_t>(portfolios_.count()));
    // The state shares the portfolio objects rather than copying them, so a later change to their
    // weights shows in it too.
    for (int i = 1; i <= portfolios_.count(); ++i)
        s.portfolios.push_back(portfolios_.ref(i));
    s.rate = risk_free_rate_;
    s.pruned_at = prune_rate_;
    s.shown = shown_;
    s.defining = defining_;
    s.entry_asset = entry_asset_;
    s.entry_fraction = entry_fraction_;
    return s;
}

Changes PortfolioSession::load_lesson_state(const LessonState& state) {
    Changes c = load_assets(state.assets);
    c |= load_portfolios(state.portfolios, state.rate, state.pruned_at);
    c |= load_shown(state.shown, state.defining, state.entry_asset, state.entry_fraction);
    return c;
}

Changes PortfolioSession::load_assets(const AssetTable& assets) {
    assets_ = assets;
    return changed(&Changes::assets, &Changes::correlations);
}

Changes PortfolioSession::load_portfolios(std::vector<std::shared_ptr<Tportfolio>> list,
                                          double rate, std::optional<double> pruned_at) {
    // assign throws when the list is too long; coming first, it leaves the rate and prune_rate_
    // untouched in that case.
    portfolios_.assign(std::move(list));
    risk_free_rate_ = rate;
    prune_rate_ = pruned_at;
    return changed(&Changes::portfolios);
}

Changes PortfolioSession::load_shown(std::shared_ptr<Tportfolio> shown, bool defining,
                                     int entry_asset, double entry_fraction) {
    shown_ = std::move(shown);
    // Tests shown_ and not the parameter, which is null after the move; without a portfolio to
    // write to, a definition is not resumed.
    defining_ = defining && shown_ != nullptr;
    entry_asset_ = entry_asset;
    entry_fraction_ = entry_fraction;
    return changed(&Changes::shown, &Changes::definition);
}
