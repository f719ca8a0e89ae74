#pragma once

#include "models/heston/euler_kernel.h"

// The block functions of each instruction set, chosen among by euler_kernel.cpp.
//
// x86 paths need a toolchain that compiles single functions for a wider instruction set
// (`target` attributes) and can ask the processor what it supports at run time: GCC and clang
// on x86-64. MSVC and other architectures build the portable loop only.
#if defined(__x86_64__) && !defined(_MSC_VER) && (defined(__GNUC__) || defined(__clang__))
#define QUILLON_X86_KERNELS 1
#else
#define QUILLON_X86_KERNELS 0
#endif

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
