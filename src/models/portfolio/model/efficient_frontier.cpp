#include "models/portfolio/model/efficient_frontier.h"

#include "numeric/errors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

struct Problem {
    int n = 0;
    const double* mu = nullptr;
    const double* cov = nullptr; // n x n, row major
    double c(int i, int j) const { return cov[i * n + j]; }
};

// The scale of the covariances, for the tolerances below: the largest variance (1 when every
// asset is without variance).
double covariance_scale(const Problem& p) {
    double s = 0;
    for (int i = 0; i < p.n; ++i)
        s = std::max(s, std::abs(p.c(i, i)));
    return s > 0 ? s : 1;
}

// Pivoted Cholesky elimination on a copy of C: C is positive semi-definite when every pivot
// is >= 0 and the part left once the largest remaining diagonal has fallen to the round-off
// level is itself at that level.
void require_positive_semidefinite(const Problem& p, double scale) {
    const int n = p.n;
    const double tol = 1e-9 * scale;
    std::vector<double> a(p.cov, p.cov + n * n);
    std::vector<int> rest(n);
    for (int i = 0; i < n; ++i)
        rest[i] = i;
    const Exception not_psd("The covariance matrix is not positive semi-definite (a correlation "
                            "outside -1..1?): no efficient frontier");
    while (!rest.empty()) {
        auto best = std::max_element(rest.begin(), rest.end(),
                                     [&](int x, int y) { return a[x * n + x] < a[y * n + y]; });
        const int k = *best;
        const double pivot = a[k * n + k];
        if (pivot <= tol) {
            for (int i : rest)
                for (int j : rest)
                    if (std::abs(a[i * n + j]) > tol)
                        throw not_psd;
            return;
        }
        rest.erase(best);
        for (int i : rest)
            for (int j : rest)
                a[i * n + j] -= a[i * n + k] * a[k * n + j] / pivot;
    }
}

// The inverse N of the matrix of the optimality conditions on the free set F,
//   M = [ 0    1' ]
//       [ 1  C_FF ],
// position 0 for the budget's multiplier gamma and positions 1..k for the free assets, so
// that [gamma; w_F] = N [1; lambda mu_F]. Joining and leaving assets border and shrink N in
// O(k^2); it is rebuilt from M when the residual of its solution grows.
class KktInverse {
  public:
    explicit KktInverse(const Problem& p) : p_(p), stride_(p.n + 1), n_((p.n + 1) * (p.n + 1)) {}

    const std::vector<int>& free() const { return free_; }
    int size() const { return static_cast<int>(free_.size()) + 1; }
    double at(int r, int c) const { return n_[r * stride_ + c]; }

    void start(int asset) {
        free_ = {asset};
        set(0, 0, -p_.c(asset, asset));
        set(0, 1, 1);
        set(1, 0, 1);
        set(1, 1, 0);
    }

    // The curvature that asset j would add: s = C_jj - v' N v with v = [1; C_Fj], the variance
    // of j less that of the mix of F that matches it best. 0 means j is such a mix exactly.
    double schur(int j, std::vector<double>& y) const {
        const int m = size();
        std::vector<double> v(m);
        v[0] = 1;
        for (int r = 1; r < m; ++r)
            v[r] = p_.c(free_[r - 1], j);
        y.assign(m, 0);
        double s = p_.c(j, j);
        for (int r = 0; r < m; ++r) {
            double sum = 0;
            for (int c = 0; c < m; ++c)
                sum += at(r, c) * v[c];
            y[r] = sum;
            s -= v[r] * sum;
        }
        return s;
    }

    // Borders N with asset j, given y = N v and s from schur():
    //   N' = [ N + y y' / s   -y / s ]
    //        [ -y' / s         1 / s ].
    void add(int j, const std::vector<double>& y, double s) {
        const int m = size();
        for (int r = 0; r < m; ++r)
            for (int c = 0; c < m; ++c)
                set(r, c, at(r, c) + y[r] * y[c] / s);
        for (int r = 0; r < m; ++r) {
            set(r, m, -y[r] / s);
            set(m, r, -y[r] / s);
        }
        set(m, m, 1 / s);
        free_.push_back(j);
    }

    // Drops the free asset at position q (1..k): N' = N_-q,-q - N_-q,q N_q,-q / N_qq.
    void remove(int q) {
        const int m = size();
        const double d = at(q, q);
        std::vector<double> out;
        out.reserve((m - 1) * (m - 1));
        for (int r = 0; r < m; ++r)
            if (r != q)
                for (int c = 0; c < m; ++c)
                    if (c != q)
                        out.push_back(at(r, c) - at(r, q) * at(q, c) / d);
        free_.erase(free_.begin() + (q - 1));
        for (int r = 0; r < m - 1; ++r)
            for (int c = 0; c < m - 1; ++c)
                set(r, c, out[r * (m - 1) + c]);
    }

    // N from M by Gauss-Jordan elimination with partial pivoting.
    void rebuild() {
        const int m = size();
        std::vector<double> a(m * m), inv(m * m, 0);
        for (int r = 0; r < m; ++r) {
            for (int c = 0; c < m; ++c)
                a[r * m + c] = element(r, c);
            inv[r * m + r] = 1;
        }
        for (int col = 0; col < m; ++col) {
            int piv = col;
            for (int r = col + 1; r < m; ++r)
                if (std::abs(a[r * m + col]) > std::abs(a[piv * m + col]))
                    piv = r;
            if (a[piv * m + col] == 0)
                return; // keep the updated inverse; M is singular only through round-off
            for (int c = 0; c < m; ++c) {
                std::swap(a[col * m + c], a[piv * m + c]);
                std::swap(inv[col * m + c], inv[piv * m + c]);
            }
            const double d = a[col * m + col];
            for (int c = 0; c < m; ++c) {
                a[col * m + c] /= d;
                inv[col * m + c] /= d;
            }
            for (int r = 0; r < m; ++r)
                if (r != col && a[r * m + col] != 0) {
                    const double f = a[r * m + col];
                    for (int c = 0; c < m; ++c) {
                        a[r * m + c] -= f * a[col * m + c];
                        inv[r * m + c] -= f * inv[col * m + c];
                    }
                }
        }
        for (int r = 0; r < m; ++r)
            for (int c = 0; c < m; ++c)
                set(r, c, inv[r * m + c]);
    }

    // The element (r, c) of M.
    double element(int r, int c) const {
        if (r == 0 && c == 0)
            return 0;
        if (r == 0 || c == 0)
            return 1;
        return p_.c(free_[r - 1], free_[c - 1]);
    }

  private:
    void set(int r, int c, double v) { n_[r * stride_ + c] = v; }

    const Problem& p_;
    int stride_;
    std::vector<double> n_;
    std::vector<int> free_;
};

// The solution on the free set, affine in lambda: gamma = a[0] + lambda b[0] and
// w_F = a[1..k] + lambda b[1..k].
struct Affine {
    std::vector<double> a, b;
};

Affine solve(const KktInverse& inv, const Problem& p) {
    const int m = inv.size();
    Affine s;
    s.a.resize(m);
    s.b.resize(m);
    for (int r = 0; r < m; ++r) {
        s.a[r] = inv.at(r, 0);
        double sum = 0;
        for (int c = 1; c < m; ++c)
            sum += inv.at(r, c) * p.mu[inv.free()[c - 1]];
        s.b[r] = sum;
    }
    return s;
}

// The largest residual of M [a b] = [e_0, (0; mu_F)], relative to the size of the terms.
double residual(const KktInverse& inv, const Problem& p, const Affine& s) {
    const int m = inv.size();
    double worst = 0;
    for (int r = 0; r < m; ++r) {
        double ra = r == 0 ? -1 : 0;
        double rb = r == 0 ? 0 : -p.mu[inv.free()[r - 1]];
        double size = 1 + std::abs(rb);
        for (int c = 0; c < m; ++c) {
            const double e = inv.element(r, c);
            ra += e * s.a[c];
            rb += e * s.b[c];
            size += std::abs(e * s.a[c]) + std::abs(e * s.b[c]);
        }
        worst = std::max(worst, (std::abs(ra) + std::abs(rb)) / size);
    }
    return worst;
}

// The multiplier of an asset at 0, eta_i = (C_iF w_F + gamma) - lambda mu_i = ea + lambda eb.
std::pair<double, double> multiplier(const KktInverse& inv, const Problem& p, const Affine& s,
                                     int i) {
    double ea = s.a[0], eb = s.b[0] - p.mu[i];
    const auto& f = inv.free();
    for (std::size_t q = 0; q < f.size(); ++q) {
        ea += p.c(i, f[q]) * s.a[q + 1];
        eb += p.c(i, f[q]) * s.b[q + 1];
    }
    return {ea, eb};
}

// One piece of the frontier: the free set and its affine solution for lambda in [lo, hi].
struct Piece {
    std::vector<int> free;
    std::vector<double> a, b; // w_F = a + lambda b
    double lo = 0, hi = 0;
};

// Assets tied at the largest mean: their least-variance mix (a primal active-set method for
// min w' C w over them, 1' w = 1, w >= 0), which is where the frontier starts.
void mix_tied_assets(KktInverse& inv, const Problem& p, const std::vector<int>& tied,
                     double scale) {
    std::vector<double> w = {1}; // the weights of inv.free(), feasible throughout
    std::vector<double> y;
    for (int iteration = 0; iteration < 8 * p.n + 20; ++iteration) {
        const Affine s = solve(inv, p);
        const int k = static_cast<int>(inv.free().size());
        // The least-variance mix of F under the budget alone is a[1..k] (the mean is the same
        // for all of them). Walk towards it until a weight reaches 0.
        double step = 1;
        int blocking = -1;
        for (int q = 0; q < k; ++q) {
            const double target = s.a[q + 1];
            if (target < 0 && w[q] - target > 0) {
                const double t = w[q] / (w[q] - target);
                if (t < step) {
                    step = t;
                    blocking = q;
                }
            }
        }
        for (int q = 0; q < k; ++q)
            w[q] += step * (s.a[q + 1] - w[q]);
        if (blocking >= 0) {
            inv.remove(blocking + 1);
            w.erase(w.begin() + blocking);
            continue;
        }
        // At the mix of F: the tied asset whose multiplier is most negative joins.
        int best = -1;
        double most = -1e-12 * scale;
        for (int i : tied) {
            if (std::find(inv.free().begin(), inv.free().end(), i) != inv.free().end())
                continue;
            const double eta = multiplier(inv, p, s, i).first;
            if (eta < most) {
                most = eta;
                best = i;
            }
        }
        if (best < 0)
            return;
        const double curvature = inv.schur(best, y);
        if (curvature <= 1e-12 * scale)
            return;
        inv.add(best, y, curvature);
        w.push_back(0);
    }
    throw Exception("The efficient frontier search did not finish");
}

// The critical line from lambda = infinity down to 0, as pieces in decreasing lambda.
std::vector<Piece> critical_line(const Problem& p) {
    const double scale = covariance_scale(p);
    double mean_scale = 0;
    for (int i = 0; i < p.n; ++i)
        mean_scale = std::max(mean_scale, std::abs(p.mu[i]));
    if (mean_scale == 0)
        mean_scale = 1;

    // Start: the largest mean, the least variance among assets tied there.
    const double top = *std::max_element(p.mu, p.mu + p.n);
    std::vector<int> tied;
    for (int i = 0; i < p.n; ++i)
        if (p.mu[i] == top)
            tied.push_back(i);
    const int first = *std::min_element(tied.begin(), tied.end(),
                                        [&](int x, int y) { return p.c(x, x) < p.c(y, y); });
    KktInverse inv(p);
    inv.start(first);
    if (tied.size() > 1)
        mix_tied_assets(inv, p, tied, scale);

    std::vector<Piece> pieces;
    std::vector<bool> excluded(p.n, false);
    std::vector<double> y;
    double lambda = infinity;
    int last_changed = -1;
    for (int iteration = 0; iteration < 20 * p.n + 40; ++iteration) {
        Affine s = solve(inv, p);
        if (residual(inv, p, s) > 1e-9) {
            inv.rebuild();
            s = solve(inv, p);
        }
        const std::vector<int>& f = inv.free();
        const int k = static_cast<int>(f.size());

        // The next event below lambda: a held weight a + lambda b falling to 0 (b > 0), or a
        // multiplier ea + lambda eb falling to 0 (eb > 0).
        double next = 0;
        int leaving = -1, joining = -1;
        for (int q = 0; q < k; ++q) {
            if (f[q] == last_changed || !(s.b[q + 1] > 0))
                continue;
            const double at = std::min(-s.a[q + 1] / s.b[q + 1], lambda);
            if (at > next) {
                next = at;
                leaving = q;
                joining = -1;
            }
        }
        for (int i = 0; i < p.n; ++i) {
            if (excluded[i] || i == last_changed || std::find(f.begin(), f.end(), i) != f.end())
                continue;
            const auto [ea, eb] = multiplier(inv, p, s, i);
            if (!(eb > 1e-12 * mean_scale))
                continue;
            const double at = std::min(-ea / eb, lambda);
            if (at > next) {
                next = at;
                joining = i;
                leaving = -1;
            }
        }

        Piece piece;
        piece.free = f;
        piece.a.assign(s.a.begin() + 1, s.a.end());
        piece.b.assign(s.b.begin() + 1, s.b.end());
        piece.lo = next;
        piece.hi = lambda;
        pieces.push_back(std::move(piece));
        if (leaving < 0 && joining < 0)
            return pieces; // lambda has reached 0: the minimum-variance portfolio

        lambda = next;
        if (leaving >= 0) {
            last_changed = f[leaving];
            inv.remove(leaving + 1);
            std::fill(excluded.begin(), excluded.end(), false);
        } else {
            last_changed = joining;
            const double curvature = inv.schur(joining, y);
            if (curvature > 1e-12 * std::max(scale, p.c(joining, joining)))
                inv.add(joining, y, curvature);
            else
                excluded[joining] = true; // a mix of the held assets already: it adds nothing
        }
    }
    throw Exception("The efficient frontier search did not finish");
}

// The mean and variance of a piece at lambda: w = a + lambda b on its free set.
struct Moments {
    double mean, var;
};

class PieceCurve {
  public:
    PieceCurve(const Problem& p, const Piece& piece) : piece_(piece) {
        const int k = static_cast<int>(piece.free.size());
        for (int q = 0; q < k; ++q) {
            const int i = piece.free[q];
            ma_ += p.mu[i] * piece.a[q];
            mb_ += p.mu[i] * piece.b[q];
            for (int r = 0; r < k; ++r) {
                const double c = p.c(i, piece.free[r]);
                aa_ += piece.a[q] * c * piece.a[r];
                ab_ += piece.a[q] * c * piece.b[r];
                bb_ += piece.b[q] * c * piece.b[r];
            }
        }
        // The first piece reaches up to lambda = infinity only when its mean is constant.
        hi_ = std::isfinite(piece.hi) ? piece.hi : piece.lo;
    }

    double lo() const { return piece_.lo; }
    double hi() const { return hi_; }
    // Whether the mean changes along the piece (it rises with lambda when it does).
    bool moves() const { return mb_ * (hi_ - piece_.lo) > 1e-14 * (std::abs(ma_) + 1); }
    Moments at(double lambda) const {
        return {ma_ + lambda * mb_, aa_ + 2 * lambda * ab_ + lambda * lambda * bb_};
    }
    // The lambda at which the mean is m.
    double lambda_of_mean(double m) const { return std::clamp((m - ma_) / mb_, piece_.lo, hi_); }

  private:
    const Piece& piece_;
    double ma_ = 0, mb_ = 0, aa_ = 0, ab_ = 0, bb_ = 0, hi_ = 0;
};

FrontierPoint point_at(const Problem& p, const Piece& piece, const PieceCurve& curve,
                       double lambda) {
    FrontierPoint pt;
    const Moments m = curve.at(lambda);
    pt.mean = m.mean;
    pt.sd = std::sqrt(std::max(m.var, 0.0));
    pt.weights.assign(p.n, 0);
    for (std::size_t q = 0; q < piece.free.size(); ++q)
        pt.weights[piece.free[q]] = std::max(piece.a[q] + lambda * piece.b[q], 0.0);
    return pt;
}

EfficientFrontier sample(const Problem& p, const std::vector<Piece>& pieces, int resolution) {
    std::vector<PieceCurve> curves;
    curves.reserve(pieces.size());
    for (const Piece& piece : pieces)
        curves.emplace_back(p, piece);

    // The frontier's extent, from the corners, to measure lengths in a unit square.
    double sd_lo = infinity, sd_hi = -infinity, mean_lo = infinity, mean_hi = -infinity;
    for (const PieceCurve& c : curves)
        for (double l : {c.lo(), c.hi()}) {
            const Moments m = c.at(l);
            const double sd = std::sqrt(std::max(m.var, 0.0));
            sd_lo = std::min(sd_lo, sd);
            sd_hi = std::max(sd_hi, sd);
            mean_lo = std::min(mean_lo, m.mean);
            mean_hi = std::max(mean_hi, m.mean);
        }
    const double sd_span = sd_hi > sd_lo ? sd_hi - sd_lo : 1;
    const double mean_span = mean_hi > mean_lo ? mean_hi - mean_lo : 1;

    // Each moving piece as a polyline of chords uniform in mean, with its cumulative length in
    // that square, so that the points can be spread evenly along it.
    const int chords = 32;
    std::vector<std::vector<double>> means(curves.size()), lengths(curves.size());
    double total = 0;
    for (std::size_t s = 0; s < curves.size(); ++s) {
        const PieceCurve& c = curves[s];
        if (!c.moves())
            continue;
        const double m_lo = c.at(c.lo()).mean, m_hi = c.at(c.hi()).mean;
        means[s].push_back(m_lo);
        lengths[s].push_back(0);
        double prev_sd = std::sqrt(std::max(c.at(c.lo()).var, 0.0));
        for (int t = 1; t <= chords; ++t) {
            const double m = t == chords ? m_hi : m_lo + (m_hi - m_lo) * t / chords;
            const double sd = std::sqrt(std::max(c.at(c.lambda_of_mean(m)).var, 0.0));
            lengths[s].push_back(lengths[s].back() + std::hypot((sd - prev_sd) / sd_span,
                                                                (m - means[s].back()) / mean_span));
            means[s].push_back(m);
            prev_sd = sd;
        }
        total += lengths[s].back();
    }

    // From lambda = 0 (the last piece) up to the largest mean (the first), so the points rise.
    EfficientFrontier out;
    for (std::size_t r = curves.size(); r-- > 0;) {
        const PieceCurve& c = curves[r];
        const Piece& piece = pieces[r];
        if (out.points.empty())
            out.points.push_back(point_at(p, piece, c, c.lo()));
        if (c.moves()) {
            const std::vector<double>& len = lengths[r];
            const std::vector<double>& mean = means[r];
            const int steps = std::max(
                1, static_cast<int>(std::ceil(resolution * len.back() / std::max(total, 1e-300))));
            std::size_t chord = 1;
            for (int t = 1; t < steps; ++t) {
                // The mean at arc length t / steps of the piece, along its polyline.
                const double target = len.back() * t / steps;
                while (chord + 1 < len.size() && len[chord] < target)
                    ++chord;
                const double span = len[chord] - len[chord - 1];
                const double f = span > 0 ? (target - len[chord - 1]) / span : 0;
                const double m = mean[chord - 1] + f * (mean[chord] - mean[chord - 1]);
                out.points.push_back(point_at(p, piece, c, c.lambda_of_mean(m)));
            }
            out.points.push_back(point_at(p, piece, c, c.hi()));
        }
        out.corners.push_back(static_cast<int>(out.points.size()) - 1);
    }
    // A corner where only an asset that adds nothing was set aside repeats its neighbour.
    out.corners.erase(std::unique(out.corners.begin(), out.corners.end()), out.corners.end());
    return out;
}

void require_finite(const std::vector<double>& values) {
    for (double v : values)
        if (!std::isfinite(v))
            throw Exception("An asset's mean or covariance is not a finite number");
}

} // namespace

EfficientFrontier efficient_frontier(const std::vector<double>& mean,
                                     const std::vector<double>& cov, int resolution) {
    Problem p;
    p.n = static_cast<int>(mean.size());
    if (p.n == 0)
        return {};
    if (cov.size() != mean.size() * mean.size())
        throw Exception("The covariance matrix does not match the number of assets");
    require_finite(mean);
    require_finite(cov);
    p.mu = mean.data();
    p.cov = cov.data();
    require_positive_semidefinite(p, covariance_scale(p));
    return sample(p, critical_line(p), std::max(resolution, 1));
}

EfficientFrontier efficient_frontier(const AssetTable& assets, bool risk_free_present,
                                     double risk_free_rate, int resolution) {
    // Position 0 is the risk-free asset when present; the table's assets follow.
    const int n = assets.asset_count;
    const int offset = risk_free_present ? 1 : 0;
    const int m = n + offset;
    std::vector<double> mean(m), cov(static_cast<std::size_t>(m) * m, 0);
    if (risk_free_present)
        mean[0] = risk_free_rate;
    for (int i = 1; i <= n; ++i) {
        mean[i - 1 + offset] = assets.asset_mean[i];
        for (int j = 1; j <= n; ++j)
            cov[(i - 1 + offset) * m + (j - 1 + offset)] = assets.asset_cov[i][j];
    }
    EfficientFrontier f = efficient_frontier(mean, cov, resolution);
    for (FrontierPoint& pt : f.points) {
        std::vector<double> w(n + 1, 0);
        for (int k = 0; k < m; ++k)
            w[k + 1 - offset] = pt.weights[k];
        pt.weights = std::move(w);
    }
    return f;
}
