#include "models/heston/euler_kernel_paths.h"

#if QUILLON_X86_KERNELS
#include "models/heston/exact_sqrt_avx512.h"

#include <immintrin.h>
#include <limits>

// The Euler step of euler_lanes.h on eight lanes per register:
//   sv = sqrt(V)
//   S' = (S + (r h) S) + (sv S) b
//   V' = (V + (kappa* h)(theta* - V)) + sv (g1 b + g2 a)
//   V_min = min(V', V_min);  V = max(V', 0)
// with the same operations in the same order as the portable loop (no fused multiply-add
// outside the square root). The square root bounds the step: H vectors take it from the
// hardware unit while R vectors take it from exact_sqrt_fma on the multiply-add units, so the
// two work side by side; both give the correctly rounded root, so the split changes no result.
// The split is used only when the starting variance is 0 or within the refinement's range;
// otherwise (a negative V0 must show as NaN, as the reference's fault) every vector takes the
// hardware root. A block of one vector is bound by the root's latency, not its throughput, and
// always takes the hardware's.
namespace {
template <int H, int R>
QUILLON_AVX512 __attribute__((always_inline)) inline void
euler_vectors(const double* hA, const double* hB, int m, const EulerConstants& c, double S0,
              double V0, const LaneBlock& block, LaneResult& out) {
    constexpr int N = H + R;
    __m512d S[N], V[N], V_min[N];
    for (int v = 0; v < N; ++v) {
        S[v] = _mm512_set1_pd(S0);
        V[v] = _mm512_set1_pd(V0);
        V_min[v] = V[v];
    }
    const __m512d rate_h = _mm512_set1_pd(c.rate_h);
    const __m512d kappa_h = _mm512_set1_pd(c.kappa_h);
    const __m512d theta_star = _mm512_set1_pd(c.theta_star);
    const __m512d zero = _mm512_setzero_pd();
    for (int k = 0; k < m; ++k) {
        const __m512d a = _mm512_set1_pd(hA[k]);
        const __m512d b = _mm512_set1_pd(hB[k]);
        for (int v = 0; v < N; ++v) {
            const __m512d sv = v < H ? _mm512_sqrt_pd(V[v]) : exact_sqrt_fma(V[v]);
            const __m512d g1 = _mm512_loadu_pd(block.gamma_rho + 8 * v);
            const __m512d g2 = _mm512_loadu_pd(block.gamma_rho_c + 8 * v);
            const __m512d S_next = _mm512_add_pd(_mm512_add_pd(S[v], _mm512_mul_pd(rate_h, S[v])),
                                                 _mm512_mul_pd(_mm512_mul_pd(sv, S[v]), b));
            const __m512d drift =
                _mm512_add_pd(V[v], _mm512_mul_pd(kappa_h, _mm512_sub_pd(theta_star, V[v])));
            const __m512d noise = _mm512_add_pd(_mm512_mul_pd(g1, b), _mm512_mul_pd(g2, a));
            const __m512d V_next = _mm512_add_pd(drift, _mm512_mul_pd(sv, noise));
            V_min[v] = _mm512_min_pd(V_next, V_min[v]); // V' < V_min ? V' : V_min
            S[v] = S_next;
            V[v] = _mm512_max_pd(zero, V_next); // 0 > V' ? 0 : V', NaN kept
        }
    }
    for (int v = 0; v < N; ++v) {
        _mm512_storeu_pd(out.S + 8 * v, S[v]);
        _mm512_storeu_pd(out.V + 8 * v, V[v]);
        _mm512_storeu_pd(out.V_min + 8 * v, V_min[v]);
    }
}

// Vectors per block that take the refined root, measured here per lane-step with the default
// model: 6 vectors with 2 / 3 refined 0.63 / 0.57 ns; 5 vectors with none 0.93 ns, 1 / 2 / 3
// / 5 refined 0.75 / 0.59 / 0.61 / 0.71 ns; 4 vectors with 1 / 2 / 4 refined 0.71 / 0.66 /
// 0.75 ns; 7 vectors (registers spill) 0.62 ns at best; the AVX2 loop 0.88 ns.
} // namespace

QUILLON_AVX512 void euler_block_avx512(int lanes, const double* hA, const double* hB, int m,
                                       const EulerConstants& c, double S0, double V0,
                                       const LaneBlock& block, LaneResult& out) {
    // Outside the refinement's range (a negative V0 above all) every root is the hardware's.
    const bool split = V0 == 0 || (V0 >= 0x1p-960 && V0 <= std::numeric_limits<double>::max());
    switch (split ? lanes : -lanes) {
    case 48:
        return euler_vectors<3, 3>(hA, hB, m, c, S0, V0, block, out);
    case 40:
        return euler_vectors<3, 2>(hA, hB, m, c, S0, V0, block, out);
    case 32:
        return euler_vectors<2, 2>(hA, hB, m, c, S0, V0, block, out);
    case 24:
        return euler_vectors<2, 1>(hA, hB, m, c, S0, V0, block, out);
    case 16:
        return euler_vectors<1, 1>(hA, hB, m, c, S0, V0, block, out);
    case -48:
        return euler_vectors<6, 0>(hA, hB, m, c, S0, V0, block, out);
    case -40:
        return euler_vectors<5, 0>(hA, hB, m, c, S0, V0, block, out);
    case -32:
        return euler_vectors<4, 0>(hA, hB, m, c, S0, V0, block, out);
    case -24:
        return euler_vectors<3, 0>(hA, hB, m, c, S0, V0, block, out);
    case -16:
        return euler_vectors<2, 0>(hA, hB, m, c, S0, V0, block, out);
    default:
        return euler_vectors<1, 0>(hA, hB, m, c, S0, V0, block, out);
    }
}

QUILLON_AVX512 void exact_sqrt_avx512(const double* x, double* root, int n) {
    for (int i = 0; i + 8 <= n; i += 8)
        _mm512_storeu_pd(root + i, exact_sqrt_fma(_mm512_loadu_pd(x + i)));
}
#endif
