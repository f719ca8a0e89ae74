#include "models/heston/euler_kernel.h"

#include <cmath>

// Runtime choice of instruction set: the toolchains that build function clones with an ELF
// resolver (GCC, and clang from version 18) on x86-64 get an AVX2 clone beside the baseline one.
// Everywhere else the one portable loop is built; every clone computes the same operations in
// the same order, so the results do not depend on the choice.
#if defined(__x86_64__) && defined(__ELF__) &&                                                     \
    ((defined(__GNUC__) && !defined(__clang__)) || (defined(__clang__) && __clang_major__ >= 18))
#define QUILLON_CPU_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QUILLON_CPU_CLONES
#endif

#if defined(__GNUC__) || defined(__clang__)
#define QUILLON_ALWAYS_INLINE __attribute__((always_inline)) inline
#elif defined(_MSC_VER)
#define QUILLON_ALWAYS_INLINE __forceinline
#else
#define QUILLON_ALWAYS_INLINE inline
#endif

namespace {
// The lanes are independent: each step is one loop over them, which the compiler vectorises
// onto the widest registers of the machine (the body is inlined into one clone per instruction
// set below). Several vectors per step keep the square root's latency hidden. 256-bit vectors:
// the square root, which bounds the step, is no quicker per lane in 512-bit ones, and the
// wider vectors ran the whole sweep about 15% slower here.
template <int W>
QUILLON_ALWAYS_INLINE void euler_lanes(const double* hA, const double* hB, int m,
                                       const EulerConstants& c, double S0, double V0,
                                       const LaneBlock& lanes, LaneResult& out) {
    double S[W];
    double V[W];
    double V_min[W];
    for (int l = 0; l < W; ++l) {
        S[l] = S0;
        V[l] = V0;
        V_min[l] = V0;
    }
    const double rate_h = c.rate_h, kappa_h = c.kappa_h, theta_star = c.theta_star;
    for (int k = 0; k < m; ++k) {
        const double a = hA[k];
        const double b = hB[k];
        for (int l = 0; l < W; ++l) {
            const double sv = std::sqrt(V[l]);
            const double S_next = S[l] + rate_h * S[l] + sv * S[l] * b;
            const double V_next = V[l] + kappa_h * (theta_star - V[l]) +
                                  sv * (lanes.gamma_rho[l] * b + lanes.gamma_rho_c[l] * a);
            V_min[l] = V_next < V_min[l] ? V_next : V_min[l];
            S[l] = S_next;
            V[l] = V_next < 0 ? 0 : V_next;
        }
    }
    for (int l = 0; l < W; ++l) {
        out.S[l] = S[l];
        out.V[l] = V[l];
        out.V_min[l] = V_min[l];
    }
}
} // namespace

QUILLON_CPU_CLONES void euler_block(const double* hA, const double* hB, int m,
                                    const EulerConstants& c, double S0, double V0,
                                    const LaneBlock& lanes, LaneResult& out) {
    euler_lanes<kernel_lanes>(hA, hB, m, c, S0, V0, lanes, out);
}

QUILLON_CPU_CLONES void euler_block_narrow(const double* hA, const double* hB, int m,
                                           const EulerConstants& c, double S0, double V0,
                                           const LaneBlock& lanes, LaneResult& out) {
    euler_lanes<narrow_lanes>(hA, hB, m, c, S0, V0, lanes, out);
}

QUILLON_CPU_CLONES void euler_block_wide(const double* hA, const double* hB, int m,
                                         const EulerConstants& c, double S0, double V0,
                                         const LaneBlock& lanes, LaneResult& out) {
    euler_lanes<wide_lanes>(hA, hB, m, c, S0, V0, lanes, out);
}
