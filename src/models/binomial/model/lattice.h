#pragma once

#include "numeric/black_scholes.h"
#include "numeric/extended.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// A recombining binomial tree of share prices over n steps of length dt = T / n and the
// risk-neutral valuation of a European option on it by backward induction.
//
// Node (i, j) sits at time i dt after i - j up moves and j down moves:
//   S(i, j) = S0 u^(i-j) d^j                                 (j = 0 is the highest price)
// Over one step the riskless account grows by e^(r dt); the up probability that makes the
// discounted share price a martingale is
//   q = (e^(r dt) - d) / (u - d).
// Backward induction from the payoff at expiry:
//   V(i, j) = e^(-r dt) (q V(i+1, j) + (1 - q) V(i+1, j+1))
//   H(i, j) = (V(i+1, j) - V(i+1, j+1)) / (S(i+1, j) - S(i+1, j+1))   (shares to hold)
// Probabilities of reaching a node, with C(i, j) = i! / (j! (i-j)!):
//   P(i, j) = C(i, j) 0.5^i            (up and down equally likely)
//   Q(i, j) = C(i, j) q^(i-j) (1-q)^j  (risk neutral),   R = Q / P = dQ/dP.
//
// An American option may be exercised at any node. Its holder compares, before expiry, the
// value of holding on (the discounted risk-neutral mean above) with the payoff of exercising
// now, the payoff function applied to the node's price, and takes the larger:
//   V(i, j) = max(e^(-r dt) (q V(i+1, j) + (1 - q) V(i+1, j+1)),  payoff(S(i, j))).
// A binary then pays 1 at the first node whose price lies in its range (with r >= 0 holding on
// can never be worth more than 1 paid now). The European value is carried along beside it, so
// that the early-exercise premium V - V_European is known at every node.

inline constexpr int max_lattice_steps = 100;

enum class OptionType { none = -1, call = 0, put = 1, binary_above = 2, binary_band = 3 };

// The Black–Scholes option with the same payoff (a call where no type is chosen).
BlackScholesOption black_scholes_option(OptionType type);

// Radio group item index (-1 for none) to option type.
OptionType option_type_of(int item_index);

struct LatticeParameters {
    double T = 2;    // term in years; T <= 0 gives an empty lattice
    int n = 2;       // time steps, 1..max_lattice_steps
    double S0 = 100; // share price at time 0
    double u = 1.13; // factor of an up move
    double d = 0.93; // factor of a down move, u != d
    double r = 0.05; // riskless rate per year, continuously compounded
    double K = 100;  // strike
    double L = 101;  // upper strike of the binary band option
    OptionType option = OptionType::none;
    bool american = false; // exercise allowed at every node, not only at expiry

    bool operator==(const LatticeParameters&) const = default;
};

// What the option pays when exercised at share price S (0 while no option type is chosen).
extended option_payoff(const LatticeParameters& p, extended S);

// Exercising pays more than holding on by more than rounding. Where the two agree in exact
// arithmetic (a call deep in the money at r = 0: holding is worth S - K too) the holder keeps
// the option, so such a tie neither marks the node nor moves its value off the European one.
// The values come from the double tables, so rounding is measured in doubles' epsilons, on the
// scale of the payoff or the share price.
inline bool exercise_pays_more(extended now, extended hold, extended S) {
    const extended rounding = 1024 * static_cast<extended>(std::numeric_limits<double>::epsilon());
    return now - hold > rounding * std::max(std::fabs(now), std::fabs(S));
}

// The step count as the lattice uses it: brought into 1..max_lattice_steps.
int clamp_step_count(int n);

// q = (e^(r dt) - d) / (u - d). u = d throws EZeroDivide (EInvalidOp when e^(r dt) = d too).
extended risk_neutral_q(double u, double d, double r, double dt);

// C(i, j) for 0 <= j <= i <= max_lattice_steps, taken from n_choose_r once and kept.
extended binomial_coefficient(int i, int j);

// What is known of a node when the visitor sees it. P, Q and R are filled only for label().
struct LatticeNode {
    int i = 0;
    int j = 0;
    double t = 0; // the column's running time coordinate
    double S = 0;
    double V = 0;
    double H = 0;
    double european = 0; // the European option's value at the node (V itself unless American)
    // American: exercising at this node, before expiry, is worth more than holding on.
    bool exercise = false;
    double P = 0;
    double Q = 0;
    double R = 0;
};

// Called for every node in the order of the evaluation: columns from expiry back to time 0,
// highest price first within a column.
class LatticeVisitor {
  public:
    virtual ~LatticeVisitor() = default;
    // S, V and H of the node are known.
    virtual void node(const LatticeNode&) {}
    // A terminal node's price and probabilities, at position j of the terminal column.
    virtual void terminal(int /*j*/, double /*S*/, double /*P*/, double /*Q*/) {}
    // Everything of the node is known, P, Q and R included.
    virtual void label(const LatticeNode&) {}
};

enum class Measure { P, Q };

struct TerminalStatistics {
    double mean = 0;
    double sd = 0;
};

// The lattice tables of one evaluation. They are sized for the largest step count, so an
// evaluation allocates nothing.
class Lattice {
  public:
    static constexpr int size = max_lattice_steps + 1;

    // Evaluates the whole lattice for p (p.n already in 1..max_lattice_steps), calling the
    // visitor for each node. A floating-point fault throws and stops the walk there.
    void evaluate(const LatticeParameters& p, LatticeVisitor& visitor);

    // Mean and standard deviation of the terminal price (its logarithm when `logarithmic`),
    // weighted by P(n, j) or Q(n, j) as they are, not normalised:
    //   mean = sum w x,  sd = sqrt(max(sum w x^2 - mean^2, 0)).
    // Nothing when the last evaluation reached no terminal column (T <= 0).
    std::optional<TerminalStatistics> terminal_statistics(Measure measure, bool logarithmic) const;

    // S0 u^ups d^downs during and after an evaluation; for the branches to a node's
    // predecessors, whose column has not been visited yet.
    extended price_of(int ups, int downs) const;
    // P(i, j) and Q(i, j) of the current evaluation.
    extended probability_p(int i, int j) const;
    extended probability_q(int i, int j) const;

    extended q() const { return q_; }
    extended dt() const { return dt_; }
    int steps() const { return n_; }

    double share_price[size][size] = {};
    double option_value[size][size] = {};
    double hedge_ratio[size][size] = {};
    // The European option's values; the same as option_value unless the option is American.
    double european_value[size][size] = {};

  private:
    void prepare_powers(const LatticeParameters& p);
    void set_payoff(const LatticeParameters& p, int j);
    // Returns whether the holder exercises at the node (never for a European option).
    bool roll_back(const LatticeParameters& p, extended discount, int i, int j);

    // Whole powers 0..n of u, d, q and 1 - q, each taken once per evaluation with power_checked
    // rather than once per node: the lattice raises only these four bases.
    extended up_power_[size] = {};
    extended down_power_[size] = {};
    extended q_power_[size] = {};
    extended q_complement_power_[size] = {};
    extended S0_ = 0;
    extended q_ = 0;
    extended dt_ = 0;
    int n_ = 0;
    bool terminal_filled_ = false;
};

// Factors for which, with up and down equally likely, ln S moves by m dt on average and by
// s sqrt(dt) in standard deviation per step, dt = T / n:
//   u = e^(s sqrt(dt) + m dt),  d = e^(m dt - s sqrt(dt)).
struct UpDown {
    double u = 0;
    double d = 0;
};
UpDown calibrate_up_down(double m, double s, double T, int n);
