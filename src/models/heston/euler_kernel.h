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
    double rho[wide_lanes];
    double rho_c[wide_lanes]; // sqrt(1 - rho^2)
    double gamma[wide_lanes];
};

struct LaneResult {
    double S[wide_lanes];
    double V[wide_lanes];
    // The least variance before its cut at 0: -infinity shows an overflow that the cut hid.
    double V_min[wide_lanes];
};

// Steps the first kernel_lanes (wide_lanes, narrow_lanes) lanes m times with the deviates
// A[k], B[k] from (S0, V0).
void euler_block_wide(const double* A, const double* B, int m, const EulerConstants& c, double S0,
                      double V0, const LaneBlock& lanes, LaneResult& out);
void euler_block(const double* A, const double* B, int m, const EulerConstants& c, double S0,
                 double V0, const LaneBlock& lanes, LaneResult& out);
void euler_block_narrow(const double* A, const double* B, int m, const EulerConstants& c, double S0,
                        double V0, const LaneBlock& lanes, LaneResult& out);
