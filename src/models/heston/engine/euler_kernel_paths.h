#pragma once

#include "models/heston/engine/euler_kernel.h"
#include "numeric/simd.h"

// The block functions of each instruction set, chosen among by euler_kernel.cpp.

void euler_block_portable(int lanes, const double* hA, const double* hB, int m,
                          const EulerConstants& c, double S0, double V0, const LaneBlock& block,
                          LaneResult& out);
void euler_runs_portable(const double* hA, const double* hB, int m, const EulerConstants& c,
                         double g1, double g2, double S0, double V0, RunLaneResult& out);
#if QUILLON_X86_KERNELS
void euler_runs_avx2(const double* hA, const double* hB, int m, const EulerConstants& c, double g1,
                     double g2, double S0, double V0, RunLaneResult& out);
void euler_runs_avx512(const double* hA, const double* hB, int m, const EulerConstants& c,
                       double g1, double g2, double S0, double V0, RunLaneResult& out);
void euler_block_avx2(int lanes, const double* hA, const double* hB, int m, const EulerConstants& c,
                      double S0, double V0, const LaneBlock& block, LaneResult& out);
void euler_block_avx512(int lanes, const double* hA, const double* hB, int m,
                        const EulerConstants& c, double S0, double V0, const LaneBlock& block,
                        LaneResult& out);

// For tests: the refined square root of euler_kernel_avx512.cpp on each of n values, or the
// hardware's where the refinement raised the underflow flag (as the Euler blocks hand over);
// returns how many were handed over.
int exact_sqrt_avx512(const double* x, double* root, int n);
#endif
