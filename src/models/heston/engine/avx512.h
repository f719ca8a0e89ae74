#pragma once

// The AVX-512 intrinsics for the files whose functions are compiled for that instruction set
// (target attributes, x86-64 with GCC or clang only).
//
// GCC 12's AVX-512 headers fill the unused result of an unmasked operation from a variable
// initialised with itself, which -Wmaybe-uninitialized and -Wuninitialized report wherever the
// operation is inlined (GCC bug 105593, fixed in later releases); the including file turns those
// reports off.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#include <immintrin.h>

#include "numeric/simd.h"

#define QUILLON_AVX512 QUILLON_TARGET("avx512f")
#define QUILLON_AVX512_FMA QUILLON_TARGET("avx512f,fma")
