#pragma once

#include "models/heston/engine/euler_kernel_paths.h"
#include "models/heston/engine/gauss_batch.h"
#include "numeric/double_double.h"

#include <array>
#include <cstdint>

// What gauss_batch.cpp shares with the per-instruction-set preparation of a batch: its
// double-double tables and the quantities each deviate needs, one array per quantity so that
// the arithmetic runs lane by lane in vector registers.

struct GaussTables {
    static constexpr int log_first = 96; // table points c = j / 128, j = 96..192
    static constexpr int log_last = 192;
    static constexpr int log_points = log_last - log_first + 1;
    static constexpr int exponents = 33; // e = 0, -1, ..., -32
    static constexpr int trig_points = 404;
    // ln u1 - ln(1 + r) = e ln 2 - ln g, at [-e][j - log_first]
    std::array<std::array<DoubleDouble, log_points>, exponents> log_base;
    std::array<double, log_points> g; // 128 / j rounded to 20 bits
    // cos and sin of k / 64
    std::array<DoubleDouble, trig_points> cos, sin;
};

// Built on first use.
const GaussTables& gauss_tables();

struct GaussLanes {
    double m[gauss_batch_size]; // u1 = 2^e m
    double g[gauss_batch_size];
    double base_hi[gauss_batch_size], base_lo[gauss_batch_size]; // e ln 2 - ln g
    double th_hi[gauss_batch_size], th_lo[gauss_batch_size];     // theta, split exactly
    double a[gauss_batch_size];                                  // k / 64
    double ca_hi[gauss_batch_size], ca_lo[gauss_batch_size];     // cos(k / 64)
    double sa_hi[gauss_batch_size], sa_lo[gauss_batch_size];     // sin(k / 64)
    double out[gauss_batch_size];
    // Lanes that must take the exact evaluation whatever the bound says.
    bool exact[gauss_batch_size];
};

// The lanes of a full batch from its seeds (s1 > 0), with extended arithmetic where the format
// is wider than double.
void prepare_gauss_lanes(const std::uint32_t* s1, const std::uint32_t* s2, const GaussTables& t,
                         GaussLanes& l);

#if QUILLON_X86_KERNELS
// The same eight lanes at a time in AVX-512 registers, without extended arithmetic; equal to
// prepare_gauss_lanes wherever it leaves a lane's `exact` clear.
void prepare_gauss_lanes_avx512(const std::uint32_t* s1, const std::uint32_t* s2,
                                const GaussTables& t, GaussLanes& l);
#endif
