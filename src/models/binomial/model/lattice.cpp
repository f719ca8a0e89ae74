/*
 * Values an option on a recombining price tree in one backward pass, handing each node to a
 * visitor as it is worked out. evaluate() first sets q_ and the power tables, from which node
 * prices and probabilities are formed; set_payoff() then fills the expiry column and roll_back()
 * derives each earlier column from the one after it. The tables stay in the object, so price_of(),
 * the probability functions and terminal_statistics() answer from the latest evaluation. Sums and
 * products run in extended and pass through checked_double on their way into the double tables.
 */
#include "models/binomial/model/lattice.h"

#include "numeric/checked_math.h"
#include "numeric/combinatorics.h"
#include "numeric/fp_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// base^k for a whole k; the status of power_checked is not needed here, since the lattice
// only raises positive factors and probabilities to whole powers.
extended power(extended base, int k) {
    int status = 0;
    return power_checked(base, k, status);
}
} // namespace

OptionType option_type_of(int item_index) {
    // The cast is reached only for 0..3, the values of the four real option types; any other index
    // gives none.
    if (item_index < 0 || item_index > 3)
        return OptionType::none;
    return static_cast<OptionType>(item_index);
}

int clamp_step_count(int n) {
    return std::clamp(n, 1, max_lattice_steps);
}

// With u = 1.13, d = 0.93, r = 0.05 and dt = 1 the growth is about 1.0513, so q is about 0.1213 /
// 0.20 = 0.606. The result is not confined to 0..1: growth above u gives q > 1.
extended risk_neutral_q(double u, double d, double r, double dt) {
    const extended growth = checked_exp(static_cast<extended>(r) * dt);
    return checked_div(growth * 1 - d, static_cast<extended>(u) - d);
}

namespace {
// 0.5^i for i = 0..max_lattice_steps.
struct Halves {
    extended value[Lattice::size];
    Halves() {
        for (int i = 0; i < Lattice::size; ++i)
            value[i] = power(0.5L, i);
    }
};

struct BinomialCoefficients {
    extended value[Lattice::size][Lattice::size] = {};
    // Entries with j > i stay 0 from the initialiser.
    BinomialCoefficients() {
        for (int i = 0; i < Lattice::size; ++i)
            for (int j = 0; j <= i; ++j)
                value[i][j] = n_choose_r(i, j);
    }
};

const Halves& halves() {
    // Built on the first call and reused by later evaluations, since these powers depend on no
    // parameter.
    static const Halves table;
    return table;
}
} // namespace

extended binomial_coefficient(int i, int j) {
    static const BinomialCoefficients table;
    return table.value[i][j];
}

// Reads q_, so evaluate() must set it for this p first. Entries beyond p.n keep whatever an
// earlier evaluation left there.
void Lattice::prepare_powers(const LatticeParameters& p) {
    S0_ = p.S0;
    for (int k = 0; k <= p.n; ++k) {
        up_power_[k] = power(p.u, k);
        down_power_[k] = power(p.d, k);
        q_power_[k] = power(q_, k);
        q_complement_power_[k] = power(1 - q_, k);
    }
}

extended Lattice::price_of(int ups, int downs) const {
    return S0_ * up_power_[ups] * down_power_[downs];
}

extended Lattice::probability_p(int i, int j) const {
    return binomial_coefficient(i, j) * halves().value[i];
}

extended Lattice::probability_q(int i, int j) const {
    // For q = 0.606 the middle node of step 2 gets 2 * 0.606 * 0.394, about 0.477, against P = 2 *
    // 0.25 = 0.5.
    return binomial_coefficient(i, j) * q_power_[i - j] * q_complement_power_[j];
}

extended option_payoff(const LatticeParameters& p, extended S) {
    switch (p.option) {
    case OptionType::call:
        return max_real(0, S - p.K);
    case OptionType::put:
        return max_real(0, p.K - S);
    case OptionType::binary_above:
        return S >= p.K ? 1 : 0;
    case OptionType::binary_band:
        // Both ends of the band pay; with K > L no price does.
        return (p.K <= S && S <= p.L) ? 1 : 0;
    case OptionType::none:
        break;
    }
    // No option chosen: nothing to value, so the lattice carries zeros.
    return 0;
}

// The price at (n_, j) must already be in share_price, as the payoff is taken from that rounded
// double.
void Lattice::set_payoff(const LatticeParameters& p, int j) {
    const extended V = option_payoff(p, share_price[n_][j]);
    // Holding one share (short one for the put) replicates the payoff over its last step
    // whenever the payoff is positive.
    const extended held = p.option == OptionType::put ? -1 : 1;
    option_value[n_][j] = checked_double(V);
    european_value[n_][j] = option_value[n_][j];
    hedge_ratio[n_][j] = V > 0 ? static_cast<double>(held) : 0.0;
}

bool Lattice::roll_back(const LatticeParameters& p, extended discount, int i, int j) {
    // The successors of (i, j) are j and j + 1 in the next column, which must be complete. For a
    // call with K = 100 at price 93 (u = 1.13, d = 0.93, r = 0.05, dt = 1) they are worth 5.09 and
    // 0 at prices 105.09 and 86.49, so H is about 0.274 and V about 2.94.
    const extended v_up = option_value[i + 1][j];
    const extended v_down = option_value[i + 1][j + 1];
    const extended s_up = share_price[i + 1][j];
    const extended s_down = share_price[i + 1][j + 1];
    hedge_ratio[i][j] = checked_double(checked_div(v_up - v_down, s_up - s_down));
    const extended hold = discount * (q_ * v_up + (1 - q_) * v_down);
    if (!p.american) {
        option_value[i][j] = checked_double(hold);
        european_value[i][j] = option_value[i][j];
        return false;
    }
    const extended now = option_payoff(p, share_price[i][j]);
    // An American put in that same position would be worth about 5.06 held and 7 exercised, so it
    // is exercised and option_value becomes 7.
    const bool exercise = exercise_pays_more(now, hold, share_price[i][j]);
    option_value[i][j] = checked_double(exercise ? now : hold);
    // Rolled back from its own table, because option_value in the next column may already contain
    // early-exercise gains.
    european_value[i][j] = checked_double(
        discount * (q_ * european_value[i + 1][j] + (1 - q_) * european_value[i + 1][j + 1]));
    return exercise;
}

void Lattice::evaluate(const LatticeParameters& p, LatticeVisitor& visitor) {
    n_ = p.n;
    // Cleared before anything can throw, so a failed or empty evaluation does not offer statistics
    // from the one before.
    terminal_filled_ = false;
    const double dt = p.T / p.n;
    dt_ = dt;
    q_ = risk_neutral_q(p.u, p.d, p.r, dt);
    const extended discount = checked_exp(-static_cast<extended>(p.r) * dt);
    prepare_powers(p);

    // The column time runs down from exactly T in steps of T / n; the half-step margin keeps
    // the column at time 0 despite rounding, and leaves out every column when T <= 0.
    double t = p.T;
    for (int i = p.n; i >= 0 && t > -dt / 2; --i, t -= p.T / p.n) {
        // Exact comparison works because t starts as p.T itself and has been lowered by a step in
        // every later column.
        const bool terminal = t == p.T;
        for (int j = 0; j <= i; ++j) {
            const extended d_j = down_power_[j] * p.S0;
            share_price[i][j] = checked_double(d_j * up_power_[i - j]);
            bool exercise = false;
            if (terminal)
                set_payoff(p, j);
            else
                exercise = roll_back(p, discount, i, j);

            LatticeNode node;
            node.i = i;
            node.j = j;
            node.t = t;
            node.S = share_price[i][j];
            node.V = option_value[i][j];
            node.H = hedge_ratio[i][j];
            node.european = european_value[i][j];
            node.exercise = exercise;
            // Sent before the probabilities are computed, so the visitor has the price and value
            // even if a fault there stops the walk.
            visitor.node(node);

            const extended P = probability_p(i, j);
            const extended Q = probability_q(i, j);
            node.P = checked_double(P);
            node.Q = checked_double(Q);
            node.R = checked_double(checked_div(Q, P));
            if (terminal) {
                terminal_filled_ = true;
                visitor.terminal(j, node.S, node.P, node.Q);
            }
            visitor.label(node);
        }
    }
}

std::optional<TerminalStatistics> Lattice::terminal_statistics(Measure measure,
                                                               bool logarithmic) const {
    if (!terminal_filled_)
        return std::nullopt;
    extended mean = 0;
    extended second = 0;
    for (int j = 0; j <= n_; ++j) {
        const extended w = measure == Measure::P ? probability_p(n_, j) : probability_q(n_, j);
        const extended x = scale_value(logarithmic, share_price[n_][j]);
        mean += w * x;
        second += w * x * x;
    }
    TerminalStatistics stats;
    stats.mean = checked_double(mean);
    // Rounding can push the difference slightly below 0 when the prices nearly coincide, hence the
    // floor before the root. For prices 113 and 93 under P with one step, mean = 103, second =
    // 10709 and sd = sqrt(100) = 10.
    stats.sd = checked_double(checked_sqrt(max_real(checked_value(second - mean * mean), 0)));
    return stats;
}

// With m = 0.08, s = 0.2 and dt = 1 the exponents are 0.28 and -0.12, giving u about 1.323 and d
// about 0.887; their average is the drift 0.08. T must not be negative, since the root of dt is
// taken.
UpDown calibrate_up_down(double m, double s, double T, int n) {
    const double dt = T / n;
    const extended spread = s * checked_sqrt(dt);
    const extended drift = static_cast<extended>(m) * dt;
    UpDown f;
    f.u = checked_double(checked_exp(spread + drift));
    f.d = checked_double(checked_exp(drift - spread));
    return f;
}

BlackScholesOption black_scholes_option(OptionType type) {
    switch (type) {
    case OptionType::put:
        return BlackScholesOption::put;
    case OptionType::binary_above:
        return BlackScholesOption::binary_above;
    case OptionType::binary_band:
        return BlackScholesOption::binary_band;
    // Reached for call and for none, so callers get a call while no type is chosen.
    default:
        return BlackScholesOption::call;
    }
}
