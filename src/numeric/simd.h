#pragma once

// The one place where the program asks the processor what it supports.
//
// Vectorised kernels compile single functions for a wider instruction set than the build's
// baseline and choose among them at run time. That needs a toolchain with per-function targets
// and a run-time CPU query: GCC and clang on x86-64. Everywhere else (MSVC, arm64) only the
// portable loops are built, and every kernel gives the same results as its portable loop.
#if defined(__x86_64__) && !defined(_MSC_VER) && (defined(__GNUC__) || defined(__clang__))
#define QUILLON_X86_KERNELS 1
// Marks a function to be compiled for the named features, e.g. QUILLON_TARGET("avx2,fma").
#define QUILLON_TARGET(features) __attribute__((target(features)))
#else
#define QUILLON_X86_KERNELS 0
#define QUILLON_TARGET(features)
#endif

// The instruction-set levels the kernels are written for, each with the features its
// functions are compiled for.
enum class SimdLevel {
    avx2,        // AVX2
    avx2_fma,    // AVX2 and fused multiply-add
    avx512_fma,  // AVX-512 F and fused multiply-add
    avx512dq_vl, // AVX-512 F, DQ and VL, and fused multiply-add
};

// Whether this processor runs functions compiled for `level`: false wherever the x86 kernels
// are not built. Asked once per level and remembered.
bool cpu_supports(SimdLevel level);
