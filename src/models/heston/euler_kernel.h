#pragma once

#include "models/heston/heston_model.h"

// The Euler paths of a block of grid points that share one run's deviates, computed side by side
// with the same operations, in the same order, as the reference loop (so they round alike).
// Blocks of 32 lanes (four vectors of eight in flight, enough to hide the square root's
// latency); 40 lanes for the last points of a grid, 8 for a grid of at most 8 points.
constexpr int kernel_lanes = 32;
constexpr int wide_lanes = 40;
constexpr int narrow_lanes = 8;

struct LaneBlock {
    double gamma_rho[wide_lanes];   // gamma rho
    double gamma_rho_c[wide_lanes]; // gamma sqrt(1 - rho^2)
};

struct LaneResult {
    double S[wide_lanes];
    double V[wide_lanes];
    // The least variance before its cut at 0: -infinity shows an overflow that the cut hid.
    double V_min[wide_lanes];
};

// Steps the first kernel_lanes (wide_lanes, narrow_lanes) lanes m times from (S0, V0), with the
// deviates of the run scaled by sqrt(h): hA[k] = sqrt(h) A_k, hB[k] = sqrt(h) B_k.
void euler_block_wide(const double* hA, const double* hB, int m, const EulerConstants& c, double S0,
                      double V0, const LaneBlock& lanes, LaneResult& out);
void euler_block(const double* hA, const double* hB, int m, const EulerConstants& c, double S0,
                 double V0, const LaneBlock& lanes, LaneResult& out);
void euler_block_narrow(const double* hA, const double* hB, int m, const EulerConstants& c,
                        double S0, double V0, const LaneBlock& lanes, LaneResult& out);
