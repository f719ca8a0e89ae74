#pragma once

#include "models/fdm/fdm_solver.h"

#include <QString>

#include <optional>

// The theory line of the finite-difference window: the Black-Scholes value, delta or gamma (by
// the display mode: 0 value, 1 delta, 2 gamma) of the chosen option at S0 and time 0, with the
// term T, the volatility and the continuously compounded rate r = ln(1 + i) that the grid uses,
// beside the grid's root value and their difference. As dt and dS shrink the grid tends to it.
//
// `root` is the node at (0, S0) when the evaluation reached it. Never throws.
QString fdm_theory_text(const FdmParameters& p, int display, const std::optional<FdmNode>& root);
