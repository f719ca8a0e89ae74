#include "models/fdm/model/theta_scheme.h"

#include "numeric/fp_checks.h"

#include <cmath>

EThetaRange::EThetaRange() : Exception("\u03b8 must lie between 0 and 1") {}

namespace {
constexpr int band_edge = fdm_max_steps; // price indices -100..100
constexpr int rows = 2 * band_edge + 1;  // row i holds j = i - band_edge
constexpr int last = rows - 1;

// The slope in S of the payoff near S: 1 for a call in the money, -1 for a put in the money, 0
// otherwise (binaries are flat away from their strikes).
extended payoff_slope(FdmOptionType type, extended S, extended K) {
    if (type == FdmOptionType::Call)
        return S > K ? 1 : 0;
    if (type == FdmOptionType::Put)
        return S < K ? -1 : 0;
    return 0;
}

// The tridiagonal system of one time step, l_i x_{i-1} + d_i x_i + u_i x_{i+1} = f_i for the
// interior rows i = 1..last - 1 with x_0 and x_last given. The matrix is the same at every step,
// so its elimination is done once (prepare); each step then costs a few products per row.
struct StepSystem {
    extended l[rows];
    extended d[rows];
    extended u[rows];
    // Right side f = c_up x'_{i+1} + c_mid x'_i + c_down x'_{i-1} from the later step's x'.
    extended c_up[rows];
    extended c_mid[rows];
    extended c_down[rows];
    extended payoff[rows];
    // Elimination: each row's multiplier of its eliminated neighbour's right side, and the
    // reciprocal of its diagonal once that neighbour is gone.
    extended m[rows];
    extended inverse_diagonal[rows];
    extended ff[rows];
    bool upward = true;

    // upward: eliminate the upper neighbours from the top down and substitute back from row 1
    // up, so that with exercise each value is projected onto the payoff as soon as it is known:
    // the Brennan-Schwartz sweep for an exercise region at low row indices. Otherwise the
    // mirror image, for one at high row indices.
    void prepare(bool from_low_rows) {
        upward = from_low_rows;
        if (upward) {
            extended dd = d[last - 1];
            inverse_diagonal[last - 1] = checked_div(1, dd);
            for (int i = last - 2; i >= 1; --i) {
                m[i] = u[i] * inverse_diagonal[i + 1];
                dd = d[i] - m[i] * l[i + 1];
                inverse_diagonal[i] = checked_div(1, dd);
            }
        } else {
            extended dd = d[1];
            inverse_diagonal[1] = checked_div(1, dd);
            for (int i = 2; i < last; ++i) {
                m[i] = l[i] * inverse_diagonal[i - 1];
                dd = d[i] - m[i] * u[i - 1];
                inverse_diagonal[i] = checked_div(1, dd);
            }
        }
    }

    // x holds the later step on entry (with this step's edge rows in x_new[0], x_new[last]);
    // x_new receives this step.
    void solve(const double* x, double* x_new, bool american, bool* exercised) {
        auto f = [&](int i) { return c_up[i] * x[i + 1] + c_mid[i] * x[i] + c_down[i] * x[i - 1]; };
        auto settle = [&](int i, extended v) {
            exercised[i] = false;
            if (american)
                v = exercise_or_hold(v, payoff[i], exercised[i]);
            x_new[i] = checked_double(v);
        };
        if (upward) {
            ff[last - 1] = f(last - 1) - u[last - 1] * x_new[last];
            for (int i = last - 2; i >= 1; --i)
                ff[i] = f(i) - m[i] * ff[i + 1];
            for (int i = 1; i < last; ++i)
                settle(i, (ff[i] - l[i] * x_new[i - 1]) * inverse_diagonal[i]);
        } else {
            ff[1] = f(1) - l[1] * x_new[0];
            for (int i = 2; i < last; ++i)
                ff[i] = f(i) - m[i] * ff[i - 1];
            for (int i = last - 1; i >= 1; --i)
                settle(i, (ff[i] - u[i] * x_new[i + 1]) * inverse_diagonal[i]);
        }
    }
};

struct Band {
    double next[rows]; // V(k + 1, .)
    double now[rows];  // V(k, .)
    bool exercised[rows];
    StepSystem system;
};
} // namespace

void solve_theta(const FdmParameters& p, const FdmVisitor& visit) {
    if (!(p.theta >= 0 && p.theta <= 1))
        throw EThetaRange();
    check_american(p);
    const extended r = continuous_rate(p.i);
    const int N = grid_step_count(p);
    if (N < 0)
        return;

    const extended theta = p.theta;
    const extended explicit_weight = 1 - theta;
    const extended psi = theta > explicit_weight ? theta : explicit_weight;
    const extended dt = p.dt;
    const extended dS = p.dS;
    const extended half_variance = static_cast<extended>(p.sigma) * p.sigma * 0.5;
    // A put is exercised at low prices: the sweep must substitute back from that side, which
    // is the low row indices when dS > 0.
    const bool exercise_at_low_rows = (p.type == FdmOptionType::Put) == (dS > 0);

    Band band;
    StepSystem& sys = band.system;
    extended price[rows];
    for (int i = 0; i < rows; ++i) {
        price[i] = (i - band_edge) * dS + p.S0;
        sys.payoff[i] = fdm_payoff(p.type, price[i], p.K, p.L);
        band.next[i] = checked_double(sys.payoff[i]);
    }
    const double expiry_t = checked_double(N * dt);
    for (int j = N; j >= -N; --j) {
        const int i = j + band_edge;
        visit(FdmNode{N, j, expiry_t, checked_double(price[i]), band.next[i], false, 0, 0});
    }

    if (N == 0)
        return;
    // dS = 0 puts every node at S0; the explicit scheme stops at its first delta, 0 / 0.
    if (dS == 0)
        throw EInvalidOp();
    const extended inverse_dt = checked_div(1, dt);
    for (int i = 1; i < last; ++i) {
        const extended S = price[i];
        const extended a = checked_div(S * S * half_variance, dS * dS); // 1/2 sigma^2 S^2 / dS^2
        const extended b = checked_div(r * S, 2 * dS);                  // r S / (2 dS)
        sys.l[i] = -theta * (a - b);
        sys.u[i] = -theta * (a + b);
        sys.d[i] = inverse_dt + psi * r + 2 * theta * a;
        sys.c_up[i] = explicit_weight * (a + b);
        sys.c_mid[i] = inverse_dt - explicit_weight * 2 * a - (1 - psi) * r;
        sys.c_down[i] = explicit_weight * (a - b);
    }
    sys.prepare(exercise_at_low_rows);
    const extended half_inverse_dS = checked_div(1, 2 * dS);
    const extended inverse_dS2 = checked_div(1, dS * dS);

    // The scheme's discount of a constant over one step, and over the steps to expiry so far.
    const extended step_discount = (inverse_dt - (1 - psi) * r) / (inverse_dt + psi * r);
    extended discount = 1;
    for (int k = N - 1; k >= 0; --k) {
        discount *= step_discount;
        // Edge rows: the payoff's local straight line, its constant part discounted.
        for (int i : {0, last}) {
            const extended b = payoff_slope(p.type, price[i], p.K);
            extended v = b * price[i] + (sys.payoff[i] - b * price[i]) * discount;
            bool ignored = false;
            if (p.american)
                v = exercise_or_hold(v, sys.payoff[i], ignored);
            band.now[i] = checked_double(v);
        }
        sys.solve(band.next, band.now, p.american, band.exercised);

        const double t = checked_double(k * dt);
        for (int j = k; j >= -k; --j) {
            const int i = j + band_edge;
            const extended up = band.next[i + 1], mid = band.next[i], down = band.next[i - 1];
            const extended D_next = (up - down) * half_inverse_dS;
            const extended G_next = (up - 2 * mid + down) * inverse_dS2;
            const extended up_now = band.now[i + 1], mid_now = band.now[i],
                           down_now = band.now[i - 1];
            const extended D_now = (up_now - down_now) * half_inverse_dS;
            const extended G_now = (up_now - 2 * mid_now + down_now) * inverse_dS2;
            FdmNode node{k,
                         j,
                         t,
                         checked_double(price[i]),
                         band.now[i],
                         true,
                         checked_double(explicit_weight * D_next + theta * D_now),
                         checked_double(explicit_weight * G_next + theta * G_now)};
            node.exercised = band.exercised[i];
            visit(node);
        }
        for (int i = 0; i < rows; ++i)
            band.next[i] = band.now[i];
    }
}
