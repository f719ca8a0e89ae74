#pragma once

#include "models/binomial/model/lattice.h"

#include <QString>

#include <optional>

// The theory line of the binomial window: the Black-Scholes value of the chosen option (its
// delta in "Hedge portfolio" mode) with S0, K, L, T and r of the lattice and the volatility typed
// in the sigma box, beside the lattice's root value (or hedge ratio) and their difference. With
// "Auto adjust" on, u and d follow sigma as n grows and the lattice tends to this value.
// For an American option the line gives the European Black-Scholes value beside the lattice's
// American value and its early-exercise premium, the American minus the European lattice value.
//
// `sigma_text` is the sigma box's text; `root` is the node at time 0 when the evaluation reached
// it. Never throws: a value that cannot be had is said in the text.
QString binomial_theory_text(const LatticeParameters& p, const QString& sigma_text, bool hedge,
                             const std::optional<LatticeNode>& root);
