#pragma once

#include "models/fdm/model/fdm_monte_carlo.h"
#include "models/fdm/model/fdm_solver.h"

#include <QString>

#include <optional>

// What the theory line needs beyond the root of the grid drawn.
struct FdmTheoryExtras {
    // American exercise: the root of the same grid valued European, for the early-exercise
    // premium.
    std::optional<FdmNode> european_root;
    // Monte Carlo: the root's estimates with the standard errors of all three quantities.
    std::optional<FdmMonteCarloRoot> monte_carlo;
};

// The theory line of the finite-difference window: the Black-Scholes value, delta or gamma (by
// the display mode: 0 value, 1 delta, 2 gamma) of the chosen option at S0 and time 0, with the
// term T, the volatility and the continuously compounded rate r = ln(1 + i) that the grid uses,
// beside the method's estimate at the root and its own error:
//   grid methods, European: the grid's root and its difference from Black-Scholes, which tends
//     to 0 as dt and dS shrink;
//   Monte Carlo: the estimate with its standard error and its difference from Black-Scholes;
//   American exercise: the European Black-Scholes value beside the American root, the same
//     grid's European root and the early-exercise premium, American minus European value (0 for
//     a call on a share without dividends).
//
// `root` is the node at (0, S0) when the evaluation reached it. Never throws.
QString fdm_theory_text(const FdmParameters& p, int display, const std::optional<FdmNode>& root,
                        const FdmTheoryExtras& extras = {});
