#include "models/heston/euler_kernel.h"

namespace {
// The lanes are independent: each step is one loop over them, which the compiler vectorises
// onto the widest registers of the machine (the body is inlined into one clone per instruction
// set below). Several vectors per step keep the square root's latency hidden. 256-bit vectors:
// the square root, which bounds the step, is no quicker per lane in 512-bit ones, and the
// wider vectors ran the whole sweep about 15% slower here.
template <int W>
__attribute__((always_inline)) inline void
euler_lanes(const double* hA, const double* hB, int m, const EulerConstants& c, double S0,
            double V0, const LaneBlock& lanes, LaneResult& out) {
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
            const double sv = __builtin_sqrt(V[l]);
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

__attribute__((target_clones("avx2", "default"))) void
euler_block(const double* hA, const double* hB, int m, const EulerConstants& c, double S0,
            double V0, const LaneBlock& lanes, LaneResult& out) {
    euler_lanes<kernel_lanes>(hA, hB, m, c, S0, V0, lanes, out);
}

__attribute__((target_clones("avx2", "default"))) void
euler_block_narrow(const double* hA, const double* hB, int m, const EulerConstants& c, double S0,
                   double V0, const LaneBlock& lanes, LaneResult& out) {
    euler_lanes<narrow_lanes>(hA, hB, m, c, S0, V0, lanes, out);
}

__attribute__((target_clones("avx2", "default"))) void
euler_block_wide(const double* hA, const double* hB, int m, const EulerConstants& c, double S0,
                 double V0, const LaneBlock& lanes, LaneResult& out) {
    euler_lanes<wide_lanes>(hA, hB, m, c, S0, V0, lanes, out);
}
