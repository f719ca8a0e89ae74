#pragma once

#include "models/fdm/model/fdm_solver.h"

// The theta-scheme for the Black-Scholes equation on the explicit scheme's price nodes
// S(j) = S0 + j dS and times k dt. With the difference operator
//
//   (A V)_j = 1/2 sigma^2 S_j^2 (V_{j+1} - 2 V_j + V_{j-1}) / dS^2 + r S_j (V_{j+1} - V_{j-1}) / (2
//   dS)
//
// one step back in time solves the tridiagonal system
//
//   (1/dt + psi r) V^k - theta A V^k = V^{k+1} / dt + (1 - theta) A V^{k+1} - (1 - psi) r V^{k+1}
//
// with psi = max(theta, 1 - theta) the weight of the discount term r V at the earlier time.
// theta = 1 is the fully implicit scheme, theta = 1/2 Crank-Nicolson (psi = 1/2 too, so the whole
// operator is centred in time and the scheme is second order in dt), and theta = 0 is the
// window's explicit scheme (derivatives at the later time, discount at the earlier one): the same
// values up to rounding.
// The discount is never weighted less than half at the earlier time, so on its own it damps at
// every dt. For theta >= 1/2 the scheme is stable whatever dt.
//
// The matrix is the same at every step, so it is eliminated once per evaluation.
//
// The values are solved on the whole band of price indices the grid holds, j = -100..100 at
// every time step, and shown on the explicit scheme's triangle |j| <= k only: the band's edges
// lie as far from the shown nodes as the grid allows. At the two edge rows the option is taken
// as linear in S (no gamma): a payoff a + b S there is worth b S + a d_k, d_k the scheme's own
// discount of a constant over the N - k steps to expiry. For a call or a put this is the value
// far in or out of the money; with theta = 0 the edge rows never reach a shown node.
//
// The delta and gamma shown at a node are the scheme's own: theta times the central differences
// at time k plus 1 - theta times those at time k + 1 (those of the explicit scheme at theta = 0).
// None is given on the expiry column.
//
// With American exercise (calls and puts) each step is solved by the Brennan-Schwartz sweep:
// the system is eliminated towards the side where exercising cannot pay (high prices for a put,
// low for a call) and substituted back from the other side, each value replaced by the payoff
// where that is larger. The exercise region of a call or a put is one interval reaching the band's
// edge (or empty), for which this gives the solution of the discrete obstacle problem exactly,
// in one pass.

// The weight theta outside [0, 1].
class EThetaRange : public Exception {
  public:
    EThetaRange();
};

// Visits the nodes as solve_explicit does: from expiry back to k = 0, within a time step from
// the highest price down, the triangle |j| <= k. The same refusals (too many steps, N < 0 draws
// nothing) and floating-point faults; theta outside [0, 1] throws EThetaRange before any node.
void solve_theta(const FdmParameters& p, const FdmVisitor& visit);
