#include "models/portfolio/model/mean_var_cache.h"

#include "models/portfolio/model/portfolio.h"
#include "numeric/fp_checks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
bool same_bits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether w0 r, the first term of the mean, is the same at the two rates: at the same rate, and
// for w0 = ±0 at two finite rates of the same sign (a zero of the same sign).
bool same_rate_term(double w0, double old_rate, double rate) {
    if (same_bits(old_rate, rate))
        return true;
    return w0 == 0 && std::isfinite(old_rate) && std::isfinite(rate) &&
           std::signbit(old_rate) == std::signbit(rate);
}
} // namespace

void MeanVarCache::clear() {
    slots_.clear();
    marks_.clear();
    weights_.clear();
    stride_ = 0;
    used_ = -1;
    asset_mean_.clear();
    asset_cov_.clear();
    updated_ = 0;
    computed_ = 0;
}

bool MeanVarCache::same_assets(const AssetTable& assets, int n) const {
    if (n != used_)
        return false;
    const auto count = static_cast<std::size_t>(n);
    if (n > 0 && std::memcmp(asset_mean_.data(), &assets.asset_mean[1], count * sizeof(double)))
        return false;
    for (int i = 1; i <= n; ++i)
        if (std::memcmp(asset_cov_.data() + (i - 1) * count, &assets.asset_cov[i][1],
                        count * sizeof(double)))
            return false;
    return true;
}

void MeanVarCache::keep_assets(const AssetTable& assets, int n) {
    used_ = n;
    const auto count = static_cast<std::size_t>(n);
    asset_mean_.assign(&assets.asset_mean[1], &assets.asset_mean[1] + count);
    asset_cov_.resize(count * count);
    for (int i = 1; i <= n; ++i)
        std::copy(&assets.asset_cov[i][1], &assets.asset_cov[i][1] + count,
                  asset_cov_.begin() + static_cast<std::ptrdiff_t>((i - 1) * count));
}

void MeanVarCache::update(const PortfolioList& list, const AssetTable& assets, double rate) {
    updated_ = 0;
    computed_ = 0;
    const int count = list.count();
    // The asset positions the list reads: a portfolio pairs weight i with position i for
    // i = 1..n_assets, whatever the asset count is now.
    int used = 0;
    for (int i = 1; i <= count; ++i)
        used = std::max(used, std::min(list[i].n_assets, AssetTable::max_assets));
    const auto stride = static_cast<std::size_t>(used) + 1;
    if (!same_assets(assets, used) || stride != stride_) {
        slots_.clear();
        stride_ = stride;
        keep_assets(assets, used);
    }
    slots_.resize(static_cast<std::size_t>(count));
    marks_.clear();
    marks_.reserve(static_cast<std::size_t>(count));
    weights_.resize(static_cast<std::size_t>(count) * stride_);

    for (int i = 1; i <= count; ++i) {
        Tportfolio& p = list[i];
        Slot& slot = slots_[static_cast<std::size_t>(i - 1)];
        double* kept = weights_.data() + static_cast<std::size_t>(i - 1) * stride_;
        const std::size_t n_weights =
            static_cast<std::size_t>(std::clamp(p.n_assets, 0, AssetTable::max_assets)) + 1;
        if (slot.valid && slot.n_assets == p.n_assets &&
            std::memcmp(kept, p.weights, n_weights * sizeof(double)) == 0) {
            if (!same_rate_term(p.weights[0], slot.rate, rate)) {
                // Only the mean moves with the rate; the variance is the kept one.
                slot.valid = false;
                slot.mean = checked_double(portfolio_mean(p, assets, rate));
                slot.rate = rate;
                slot.valid = true;
                ++computed_;
            }
            p.mean = slot.mean;
            p.sd = slot.sd;
        } else {
            slot.valid = false;
            calc_mean_var(p, assets, rate);
            std::copy(p.weights, p.weights + n_weights, kept);
            slot = Slot{true, p.n_assets, rate, p.mean, p.sd};
            ++computed_;
        }
        marks_.push_back({p.sd, p.mean, p.colour});
        ++updated_;
    }
}
