#pragma once

#include "numeric/black_scholes.h"
#include "numeric/errors.h"
#include "numeric/extended.h"

#include <functional>

// The value of a European option on a share by the explicit finite-difference scheme for the
// Black-Scholes equation
//
//   -dV/dt = 1/2 sigma^2 S^2 d2V/dS2 + r S dV/dS - r V,
//
// stepped backwards from expiry on the times k dt (k = 0..N) and the share prices
// S(j) = S0 + j dS. With the time derivative taken as (V(k+1) - V(k)) / dt, the two price
// derivatives at the later time k + 1 and the discount term r V at the earlier time k:
//
//   D = (V(k+1, j+1) - V(k+1, j-1)) / (2 dS)
//   G = (V(k+1, j+1) - 2 V(k+1, j) + V(k+1, j-1)) / dS^2
//   V(k, j) = (1/2 sigma^2 S^2 G + V(k+1, j) / dt + r S D) / (1 / dt + r).
//
// Each step back narrows the band of prices by one index on each side, so the nodes form the
// triangle |j| <= k and no boundary condition is needed: V(0, 0) is the value at S0 today.
// No stability condition is imposed; for large sigma^2 S^2 dt / dS^2 the values oscillate.

// How the grid's values are found: the explicit scheme below, the theta-scheme (theta_scheme.h)
// or Monte Carlo sampling of the terminal price (fdm_monte_carlo.h).
enum class FdmMethod {
    Explicit,
    Implicit,
    MonteCarlo,
};

enum class FdmOptionType {
    Call,        // max(S - K, 0)
    Put,         // max(K - S, 0)
    BinaryAbove, // 1 for S >= K
    BinaryRange, // 1 for K <= S <= L
};

// The inputs of one evaluation, as read from the window.
struct FdmParameters {
    double T = 0.25;    // term in years; the grid ends at N dt, N = round(T / dt)
    double dt = 0.025;  // time step in years
    double S0 = 100;    // share price at the centre of the grid
    double dS = 5;      // share price step
    double i = 0.05;    // annually compounded interest rate per year
    double sigma = 0.2; // volatility per year
    double K = 100;     // strike
    double L = 101;     // upper strike of the range binary
    FdmOptionType type = FdmOptionType::Call;
    FdmMethod method = FdmMethod::Explicit;
    double theta = 1;      // weight of the unknown, earlier time step (theta_scheme.h)
    int runs = 10000;      // samples per time column; Monte Carlo only
    bool american = false; // exercise at any node (calls and puts, grid methods only)
};

// One node as soon as its value is known.
struct FdmNode {
    int k;        // time index, 0..N
    int j;        // price index, -k..k
    double t;     // k dt, years
    double S;     // S0 + j dS
    double value; // V(k, j)
    // The price derivatives the scheme used for the node; absent on the expiry column.
    bool has_greeks;
    double delta;
    double gamma;
    // Monte Carlo only: the standard error of `value`.
    bool has_std_error = false;
    double std_error = 0;
    // American exercise only: exercising here, before expiry, is worth more than holding.
    bool exercised = false;
};

using FdmVisitor = std::function<void(const FdmNode&)>;

// The grid holds time indices 0..fdm_max_steps and price indices -fdm_max_steps..fdm_max_steps.
constexpr int fdm_max_steps = 100;

// T / dt rounds to more steps than the grid holds.
class ETooManySteps : public Exception {
  public:
    explicit ETooManySteps(int steps);
};

// The continuously compounded rate ln(1 + i); 0 when 1 + i <= 0 (no logarithm exists).
extended continuous_rate(extended i);

// N = T / dt rounded to the nearest whole number, halves away from zero. dt = 0 throws
// EZeroDivide (EInvalidOp when T = 0 too).
int time_step_count(extended T, extended dt);

// The grid's N = time_step_count(T, dt), refused with ETooManySteps beyond fdm_max_steps.
int grid_step_count(const FdmParameters& p);

// The closed form that the grid's option type approaches.
BlackScholesOption black_scholes_option(FdmOptionType type);

// The payoff at expiry for the share price S.
extended fdm_payoff(FdmOptionType type, extended S, extended K, extended L);

// Evaluates the grid and calls `visit` for every node, from expiry (k = N) back to k = 0 and,
// within a time step, from the highest price (j = k) down. N < 0 visits nothing; N = 0 only the
// expiry node at S0. N > fdm_max_steps throws ETooManySteps before any node is visited.
// A floating-point fault (for example dS = 0, which makes the first delta 0 / 0) throws the
// matching error after the nodes visited so far.
// With p.american the value at every node before expiry is the larger of holding (the scheme's
// value) and exercising (the payoff), and the nodes where exercising is larger are marked.
void solve_explicit(const FdmParameters& p, const FdmVisitor& visit);

// The American refusals shared by every method: American exercise is valued for calls and puts
// on a grid. Throws Exception with the reason.
void check_american(const FdmParameters& p);

// The value at a node before expiry once exercise is allowed: the payoff when it beats the
// holding value `hold` (then `exercised` is set), `hold` otherwise. A payoff of 0 never counts as
// exercising, even where rounding leaves `hold` a hair below 0.
extended exercise_or_hold(extended hold, extended payoff, bool& exercised);

// Evaluates the grid by p.method (solve_explicit, solve_theta or solve_monte_carlo); the same
// nodes in the same order whatever the method.
void solve_grid(const FdmParameters& p, const FdmVisitor& visit);

// The method's name as the window's "Valuation method" group shows it.
const char* method_name(FdmMethod method);
