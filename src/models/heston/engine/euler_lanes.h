#pragma once

#include "models/heston/engine/euler_kernel.h"

#include <cmath>
#include <cstddef>

#if defined(__GNUC__) || defined(__clang__)
#define QUILLON_ALWAYS_INLINE __attribute__((always_inline)) inline
#elif defined(_MSC_VER)
#define QUILLON_ALWAYS_INLINE __forceinline
#else
#define QUILLON_ALWAYS_INLINE inline
#endif

// One Euler step for W independent lanes, each lane one grid point (g1 = gamma rho,
// g2 = gamma sqrt(1 - rho^2)), with a = sqrt(h) A_k and b = sqrt(h) B_k of the run:
//   sv = sqrt(V)
//   S' = (S + (r h) S) + (sv S) b
//   V' = (V + (kappa* h)(theta* - V)) + sv (g1 b + g2 a)
//   V_min = min(V', V_min);  V = max(V', 0)
// Each step is one loop over the lanes, which the compiler vectorises onto the registers of the
// instruction set the including file is compiled for; W lanes keep several vectors in flight.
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

// The step of euler_lanes for run_lanes runs of one grid point, each lane with its own
// increments a = hA[k run_lanes + l], b = hB[k run_lanes + l].
QUILLON_ALWAYS_INLINE void euler_run_lanes(const double* hA, const double* hB, int m,
                                           const EulerConstants& c, double g1, double g2, double S0,
                                           double V0, RunLaneResult& out) {
    constexpr int W = run_lanes;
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
        const double* a = hA + static_cast<std::ptrdiff_t>(k) * W;
        const double* b = hB + static_cast<std::ptrdiff_t>(k) * W;
        for (int l = 0; l < W; ++l) {
            const double sv = std::sqrt(V[l]);
            const double S_next = S[l] + rate_h * S[l] + sv * S[l] * b[l];
            const double V_next =
                V[l] + kappa_h * (theta_star - V[l]) + sv * (g1 * b[l] + g2 * a[l]);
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

// The block of `lanes` lanes through euler_lanes, for the including file's instruction set.
QUILLON_ALWAYS_INLINE void euler_lanes_any(int lanes, const double* hA, const double* hB, int m,
                                           const EulerConstants& c, double S0, double V0,
                                           const LaneBlock& block, LaneResult& out) {
    switch (lanes) {
    case 56:
        return euler_lanes<56>(hA, hB, m, c, S0, V0, block, out);
    case 48:
        return euler_lanes<48>(hA, hB, m, c, S0, V0, block, out);
    case 40:
        return euler_lanes<40>(hA, hB, m, c, S0, V0, block, out);
    case 32:
        return euler_lanes<32>(hA, hB, m, c, S0, V0, block, out);
    case 24:
        return euler_lanes<24>(hA, hB, m, c, S0, V0, block, out);
    case 16:
        return euler_lanes<16>(hA, hB, m, c, S0, V0, block, out);
    default:
        return euler_lanes<8>(hA, hB, m, c, S0, V0, block, out);
    }
}
