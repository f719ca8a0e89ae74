#pragma once

#include "models/binomial/model/lattice.h"

#include <optional>
#include <vector>

// How the lattice's root value approaches its Black-Scholes limit as the step count n grows.
//
// For each n = 1 .. N the factors are calibrated for that n, unrounded:
//   dt = T / n,  u = e^(s sqrt(dt) + m dt),  d = e^(m dt - s sqrt(dt)),
// and the option is valued on that lattice. As n grows the risk-neutral law of ln S_T on the
// lattice tends to the normal law of Black-Scholes with volatility s whatever the drift m, so
// the root's value tends to the Black-Scholes value and its hedge ratio to the Black-Scholes
// delta. The error shrinks like 1/n for a call or a put and like 1/sqrt(n) for a binary, and it
// jumps with the place of the strike among the terminal prices, which differs between odd and
// even n.
//
// A European option needs no lattice: backward induction from expiry sums up to
//   V(0, 0) = e^(-r T) sum_j C(n, j) q^(n-j) (1-q)^j payoff(S(n, j)),
//   H(0, 0) = (V(1, 0) - V(1, 1)) / (S0 u - S0 d)
//           = e^(-r (T - dt)) sum_j C(n-1, j) q^(n-1-j) (1-q)^j
//                           (payoff(S(n, j)) - payoff(S(n, j+1))) / (S0 u - S0 d),
// O(n) for each n. An American option must be valued node by node, n (n + 1) / 2 nodes for n
// steps, so its chart stops at a smaller N.

inline constexpr int default_convergence_steps = 200;
inline constexpr int max_convergence_steps = 5000;
// n = 1 .. N on whole lattices costs about N^3 / 6 node values: 10^7 at this N.
inline constexpr int max_american_convergence_steps = 400;

// N as the chart takes it: 1 .. max_convergence_steps, else an Exception that says so.
int checked_convergence_steps(long long N);

// The root's value (hedge ratio when `hedge`) of the lattice p for a European option, from the
// terminal payoffs and their binomial weights: O(p.n), any p.n >= 1. The weights are built by
// their ratio from the likeliest terminal node outwards and divided by their sum, so that no
// power q^n underflows. Values beyond the double range come back as they are (infinite or NaN),
// never as an error.
double european_root(const LatticeParameters& p, bool hedge);

// The same for an American option (p.american), by backward induction over the whole lattice
// with early exercise where it pays more, as the lattice window values it. `work` is resized to
// hold one column.
double american_root(const LatticeParameters& p, bool hedge, std::vector<double>& work);

// What the chart is computed from: the lattice window's parameters (n, u and d are set for
// each point), its drift m and volatility s, and whether it shows the hedge ratio.
struct ConvergenceSetting {
    LatticeParameters lattice;
    double m = 0.08;
    double s = 0.2;
    bool hedge = false;
    int N = default_convergence_steps;

    bool operator==(const ConvergenceSetting&) const = default;
};

// How the values were computed.
enum class ConvergenceMethod {
    terminal_sum,    // a European option, O(n) for each n
    never_exercised, // an American call with r >= 0: never exercised early, so the European sum
    whole_lattice,   // an American option that may be exercised early, O(n^2) for each n
};

struct ConvergenceResult {
    std::vector<int> n;        // 1 .. steps
    std::vector<double> value; // the root's value or hedge ratio at each n
    int steps = 0;             // the largest n computed: N, or less for a whole lattice
    ConvergenceMethod method = ConvergenceMethod::terminal_sum;
    OptionType option = OptionType::call; // valued; a call while no type is chosen
    // The Black-Scholes value (delta) of the European option: the limit, except for an
    // American option that is exercised early, whose limit lies above it.
    std::optional<double> black_scholes;
    // The observed order p of error ~ C n^p: against Black-Scholes where it is the limit, else
    // from the change between n and 2n, |V(2n) - V(n)| ~ C (1 - 2^p) n^p.
    std::optional<double> order;
    // The smallest and the largest n whose risk-neutral q lies outside [0, 1] (lattices that
    // allow arbitrage), 0 for none.
    int first_q_outside = 0;
    int last_q_outside = 0;
};

// The chart's values. Throws Exception with a clear text for parameters that give no lattice
// (T <= 0, S0 <= 0, s = 0) or an N outside 1 .. max_convergence_steps.
ConvergenceResult binomial_convergence(const ConvergenceSetting& setting);
