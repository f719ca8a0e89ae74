#pragma once

#include "models/heston/heston_model.h"

// The Euler paths of a block of grid points that share one run's deviates, computed side by side
// with the same operations, in the same order, as the reference loop (so they round alike).
constexpr int kernel_lanes = 32;

struct LaneBlock {
    double rho[kernel_lanes];
    double rho_c[kernel_lanes]; // sqrt(1 - rho^2)
    double gamma[kernel_lanes];
};

struct LaneResult {
    double S[kernel_lanes];
    double V[kernel_lanes];
    // The least variance before its cut at 0: -infinity shows an overflow that the cut hid.
    double V_min[kernel_lanes];
};

// Steps every lane m times with the deviates A[k], B[k] from (S0, V0): all kernel_lanes lanes,
// or only the first narrow_lanes (for the last few points of a grid).
constexpr int narrow_lanes = 8;
void euler_block(const double* A, const double* B, int m, const EulerConstants& c, double S0,
                 double V0, const LaneBlock& lanes, LaneResult& out);
void euler_block_narrow(const double* A, const double* B, int m, const EulerConstants& c, double S0,
                        double V0, const LaneBlock& lanes, LaneResult& out);
