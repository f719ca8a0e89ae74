#pragma once

#include "models/heston/model/heston_model.h"

// The Euler paths of a block of grid points that share one run's deviates, computed side by side
// with the same operations, in the same order, as the reference loop (so they round alike).
// A block has a multiple of lane_group lanes, at most wide_lanes: several vectors in flight hide
// the square root's latency, and the rest of a grid takes the smallest block that holds it.
constexpr int lane_group = 8;
constexpr int wide_lanes = 56;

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

// Steps the first `lanes` lanes (a multiple of lane_group, at most wide_lanes) m times from
// (S0, V0), with the deviates of the run scaled by sqrt(h): hA[k] = sqrt(h) A_k,
// hB[k] = sqrt(h) B_k.
using EulerBlockFn = void (*)(int lanes, const double* hA, const double* hB, int m,
                              const EulerConstants& c, double S0, double V0, const LaneBlock& block,
                              LaneResult& out);

// The runs of one grid point side by side: a single path is a chain of dependent square roots,
// so a one-point run steps run_lanes runs at once, each with its own deviates, through the same
// step as the blocks above (same operations, same order, so the same results).
constexpr int run_lanes = 32;

struct RunLaneResult {
    double S[run_lanes];
    double V[run_lanes];
    double V_min[run_lanes];
};

// Steps run_lanes runs m times from (S0, V0) at the point with g1 = gamma rho and
// g2 = gamma sqrt(1 - rho^2); lane l takes hA[k run_lanes + l] = sqrt(h) A_k and
// hB[k run_lanes + l] = sqrt(h) B_k of its own run.
using EulerRunsFn = void (*)(const double* hA, const double* hB, int m, const EulerConstants& c,
                             double g1, double g2, double S0, double V0, RunLaneResult& out);

// The instruction sets a block can be stepped with. Every path performs the same IEEE
// operations in the same order (the AVX-512 one takes part of its square roots from an exact
// refinement, see euler_kernel_avx512.cpp), so all give the same tables.
enum class KernelPath { portable, avx2, avx512 };

// Whether this build and this processor can run the path; portable always can. AVX2 and
// AVX-512 exist on x86-64 with GCC or clang only.
bool kernel_path_available(KernelPath path);
const char* kernel_path_name(KernelPath path);
// The path in use: the widest available one, unless a test forced another.
KernelPath kernel_path();
EulerBlockFn euler_kernel();
EulerRunsFn euler_runs_kernel();

// For tests only: step every block with `path` (which must be available) until reset.
void force_kernel_path_for_tests(KernelPath path);
void reset_kernel_path_for_tests();
