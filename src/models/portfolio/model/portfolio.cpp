/*
 * Computes a portfolio's mean and standard deviation from its weights and the asset table, and
 * draws random portfolios that can be drawn again. The sums run in extended precision and are
 * narrowed to double only in calc_mean_var. draw_random_portfolio notes the seed before its first
 * draw, draw_again replays the draws from that seed, and still_as_drawn compares the replay with
 * the present weights.
 */
#include "models/portfolio/model/portfolio.h"

#include "numeric/colour.h"
#include "numeric/fp_checks.h"
#include "numeric/random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

Tportfolio::Tportfolio(int red, int green, int blue) : colour(rgb(red, green, blue)) {}

extended portfolio_mean(const Tportfolio& p, const AssetTable& assets, double risk_free_rate) {
    const int n = p.n_assets;
    extended mean = static_cast<extended>(p.weights[0]) * risk_free_rate;
    for (int i = 1; i <= n; ++i)
        mean += static_cast<extended>(p.weights[i]) * assets.asset_mean[i];
    return mean;
}

extended portfolio_variance(const Tportfolio& p, const AssetTable& assets) {
    const int n = p.n_assets;
    extended variance = 0;
    for (int i = 1; i <= n; ++i) {
        const double* row = assets.asset_cov[i];
        const extended wi = p.weights[i];
        for (int j = 1; j <= n; ++j)
            variance += row[j] * wi * p.weights[j];
    }
    return variance;
}

void calc_mean_var(Tportfolio& p, const AssetTable& assets, double risk_free_rate) {
    // Both values are worked out before either field is written, so a throw from the second cannot
    // leave a new mean beside an old sd.
    const double m = checked_double(portfolio_mean(p, assets, risk_free_rate));
    const double v = checked_double(portfolio_variance(p, assets));
    p.mean = m;
    p.sd = v >= 0 ? std::sqrt(v) : 0;
}

// origin and drawn_from are not copied, so a portfolio that evolve2_step overwrites keeps the
// record of its own draw.
void copy_portfolio(Tportfolio& target, const Tportfolio& source) {
    target.mean = source.mean;
    target.sd = source.sd;
    target.n_assets = source.n_assets;
    for (int i = 1; i <= source.n_assets; ++i)
        target.weights[i] = source.weights[i];
    target.colour = source.colour;
    target.weights[0] = source.weights[0];
}

void random_weights(Tportfolio& p, int n, extended w0) {
    p.weights[0] = static_cast<double>(w0);
    p.n_assets = n;
    if (n <= 0)
        return;
    // points[0] = 0 < cut points ... < points[n] = 1 - w0.
    extended points[AssetTable::max_assets + 1];
    const extended top = 1 - w0;
    for (int i = 1; i <= n - 1; ++i)
        points[i] = uniform_real() * top;
    // Sorts points[1..n-1]; for n = 1 the range is empty. With n = 3, w0 = 0.2 and cuts 0.5 and
    // 0.1, the points become 0, 0.1, 0.5, 0.8 and the weights 0.1, 0.4, 0.3.
    std::sort(points + 1, points + n);
    points[0] = 0;
    points[n] = top;
    for (int i = 1; i <= n; ++i)
        p.weights[i] = static_cast<double>(points[i] - points[i - 1]);
}

void draw_random_portfolio(Tportfolio& p, int n, bool risk_free) {
    p.drawn_from = random_seed();
    p.origin = risk_free ? Tportfolio::Origin::DrawnWithRiskFree : Tportfolio::Origin::Drawn;
    // The risk-free draw comes before the weight draws.
    const extended w0 = risk_free ? uniform_real() : 0;
    random_weights(p, n, w0);
}

void draw_again(const Tportfolio& p, double* weights) {
    const std::uint32_t seed = random_seed();
    set_random_seed(p.drawn_from);
    Tportfolio copy;
    draw_random_portfolio(copy, p.n_assets, p.origin == Tportfolio::Origin::DrawnWithRiskFree);
    set_random_seed(seed);
    std::copy(copy.weights, copy.weights + p.n_assets + 1, weights);
}

bool still_as_drawn(const Tportfolio& p) {
    // The range check comes before the replay because both the local array and the copy's weights
    // hold max_assets + 1 entries.
    if (p.origin == Tportfolio::Origin::Made || p.n_assets < 0 ||
        p.n_assets > AssetTable::max_assets)
        return false;
    double weights[AssetTable::max_assets + 1];
    draw_again(p, weights);
    return std::memcmp(weights, p.weights,
                       static_cast<std::size_t>(p.n_assets + 1) * sizeof(double)) == 0;
}
