#include "models/heston/engine/euler_kernel_paths.h"

#if QUILLON_X86_KERNELS
#include "models/heston/engine/euler_lanes.h"
#include "models/heston/engine/exact_sqrt_avx512.h"

#include <cmath>
#include <immintrin.h>
#include <limits>

// The Euler step of euler_lanes.h on eight lanes per register:
//   sv = sqrt(V)
//   S' = (S + (r h) S) + (sv S) b
//   V' = (V + (kappa* h)(theta* - V)) + sv (g1 b + g2 a)
//   V_min = min(V', V_min);  V = max(V', 0)
// with the same operations in the same order as the portable loop (no fused multiply-add
// outside the square root). The square root bounds the step: some vectors take it from the
// hardware unit while the others take it from exact_sqrt_fma on the multiply-add units, so the
// two work side by side; both give the correctly rounded root, so the split changes no result.
//
// The split block watches the processor's underflow and overflow flags instead of keeping
// V_min: with finite inputs, a variance can reach -infinity (the fault that the cut at 0 would
// hide) only through an overflow, and the refined root can be wrong only after an underflow.
// When either flag rises, or an input is not finite, or V0 is negative (which must show as the
// reference's NaN), the block is stepped again with hardware roots only and V_min kept. A block
// of one vector is bound by the root's latency, not its throughput, and always takes that way.
namespace {
// The step's constants in registers.
struct StepConstants {
    __m512d rate_h, kappa_h, theta_star, zero;
};

// One step of N vectors with a = sqrt(h) A_k and b = sqrt(h) B_k, the first H vectors taking
// the hardware root and the rest the refined one; V_min is kept when given.
template <int N, int H>
QUILLON_AVX512 __attribute__((always_inline)) inline void
euler_step(__m512d* S, __m512d* V, __m512d* V_min, double a_k, double b_k, const StepConstants& c,
           const LaneBlock& block) {
    const __m512d a = _mm512_set1_pd(a_k);
    const __m512d b = _mm512_set1_pd(b_k);
    for (int v = 0; v < N; ++v) {
        const __m512d sv = v < H ? _mm512_sqrt_pd(V[v]) : exact_sqrt_fma(V[v]);
        const __m512d g1 = _mm512_loadu_pd(block.gamma_rho + 8 * v);
        const __m512d g2 = _mm512_loadu_pd(block.gamma_rho_c + 8 * v);
        const __m512d S_next = _mm512_add_pd(_mm512_add_pd(S[v], _mm512_mul_pd(c.rate_h, S[v])),
                                             _mm512_mul_pd(_mm512_mul_pd(sv, S[v]), b));
        const __m512d drift =
            _mm512_add_pd(V[v], _mm512_mul_pd(c.kappa_h, _mm512_sub_pd(c.theta_star, V[v])));
        const __m512d noise = _mm512_add_pd(_mm512_mul_pd(g1, b), _mm512_mul_pd(g2, a));
        const __m512d V_next = _mm512_add_pd(drift, _mm512_mul_pd(sv, noise));
        if (V_min)
            V_min[v] = _mm512_min_pd(V_next, V_min[v]); // V' < V_min ? V' : V_min
        S[v] = S_next;
        V[v] = _mm512_max_pd(c.zero, V_next); // 0 > V' ? 0 : V', NaN kept
    }
}

QUILLON_AVX512 StepConstants step_constants(const EulerConstants& c) {
    return {_mm512_set1_pd(c.rate_h), _mm512_set1_pd(c.kappa_h), _mm512_set1_pd(c.theta_star),
            _mm512_setzero_pd()};
}

// N vectors stepped m times, H_even of them taking the hardware root on even steps and H_odd on
// odd ones: alternating lets the hardware unit serve 3.5 of 7 vectors on average.
template <int N, int H_even, int H_odd>
QUILLON_AVX512 __attribute__((noinline)) void
split_vectors(const double* hA, const double* hB, int m, const EulerConstants& c, double S0,
              double V0, const LaneBlock& block, LaneResult& out) {
    __m512d S[N], V[N];
    for (int v = 0; v < N; ++v) {
        S[v] = _mm512_set1_pd(S0);
        V[v] = _mm512_set1_pd(V0);
    }
    const StepConstants sc = step_constants(c);
    int k = 0;
    for (; k + 2 <= m; k += 2) {
        euler_step<N, H_even>(S, V, nullptr, hA[k], hB[k], sc, block);
        euler_step<N, H_odd>(S, V, nullptr, hA[k + 1], hB[k + 1], sc, block);
    }
    if (k < m)
        euler_step<N, H_even>(S, V, nullptr, hA[k], hB[k], sc, block);
    for (int v = 0; v < N; ++v) {
        _mm512_storeu_pd(out.S + 8 * v, S[v]);
        _mm512_storeu_pd(out.V + 8 * v, V[v]);
        _mm512_storeu_pd(out.V_min + 8 * v, V[v]); // no hidden fault: the flags stayed clear
    }
}

template <int N>
QUILLON_AVX512 __attribute__((always_inline)) inline void
hardware_vectors(const double* hA, const double* hB, int m, const EulerConstants& c, double S0,
                 double V0, const LaneBlock& block, LaneResult& out) {
    __m512d S[N], V[N], V_min[N];
    for (int v = 0; v < N; ++v) {
        S[v] = _mm512_set1_pd(S0);
        V[v] = _mm512_set1_pd(V0);
        V_min[v] = V[v];
    }
    const StepConstants sc = step_constants(c);
    for (int k = 0; k < m; ++k)
        euler_step<N, N>(S, V, V_min, hA[k], hB[k], sc, block);
    for (int v = 0; v < N; ++v) {
        _mm512_storeu_pd(out.S + 8 * v, S[v]);
        _mm512_storeu_pd(out.V + 8 * v, V[v]);
        _mm512_storeu_pd(out.V_min + 8 * v, V_min[v]);
    }
}

QUILLON_AVX512 void hardware_block(int lanes, const double* hA, const double* hB, int m,
                                   const EulerConstants& c, double S0, double V0,
                                   const LaneBlock& block, LaneResult& out) {
    switch (lanes) {
    case 56:
        return hardware_vectors<7>(hA, hB, m, c, S0, V0, block, out);
    case 48:
        return hardware_vectors<6>(hA, hB, m, c, S0, V0, block, out);
    case 40:
        return hardware_vectors<5>(hA, hB, m, c, S0, V0, block, out);
    case 32:
        return hardware_vectors<4>(hA, hB, m, c, S0, V0, block, out);
    case 24:
        return hardware_vectors<3>(hA, hB, m, c, S0, V0, block, out);
    case 16:
        return hardware_vectors<2>(hA, hB, m, c, S0, V0, block, out);
    default:
        return hardware_vectors<1>(hA, hB, m, c, S0, V0, block, out);
    }
}

using SplitFn = void (*)(const double*, const double*, int, const EulerConstants&, double, double,
                         const LaneBlock&, LaneResult&);

// Hardware-root vectors per block, measured here in ns per lane-step with the default model
// (the hardware root alone: 0.89). The hardware unit takes about 7 ns per vector, the rest
// about 0.17 ns per operation on the two vector ports, and the best split balances the two:
//   7 vectors: 3 and 4 alternating 0.471, 3 0.483, 2 0.50      6 vectors: 3 0.473, 2 0.50, 4 0.60
//   5 vectors: 2 and 3 alternating 0.490, 2 0.508, 3 0.54      4 vectors: 2 0.58, 1 0.60
//   3 vectors: 2 0.73, 1 0.75      2 vectors: 1 1.08 (bound by the latency)
SplitFn split_of(int lanes) {
    switch (lanes) {
    case 56:
        return split_vectors<7, 3, 4>;
    case 48:
        return split_vectors<6, 3, 3>;
    case 40:
        return split_vectors<5, 2, 3>;
    case 32:
        return split_vectors<4, 2, 2>;
    case 24:
        return split_vectors<3, 2, 2>;
    case 16:
        return split_vectors<2, 1, 1>;
    default:
        return nullptr;
    }
}

// Whether x[0..n) are all finite: x - x is 0 for finite x and NaN otherwise.
QUILLON_AVX512 bool all_finite(const double* x, int n) {
    __m512d sum = _mm512_setzero_pd();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m512d v = _mm512_loadu_pd(x + i);
        sum = _mm512_add_pd(sum, _mm512_sub_pd(v, v));
    }
    const __m512d rest = _mm512_maskz_loadu_pd(static_cast<__mmask8>((1U << (n - i)) - 1), x + i);
    sum = _mm512_add_pd(sum, _mm512_sub_pd(rest, rest));
    return _mm512_cmp_pd_mask(sum, sum, _CMP_UNORD_Q) == 0;
}
} // namespace

QUILLON_AVX512 void euler_block_avx512(int lanes, const double* hA, const double* hB, int m,
                                       const EulerConstants& c, double S0, double V0,
                                       const LaneBlock& block, LaneResult& out) {
    const SplitFn split = split_of(lanes);
    const bool scalars_finite = std::isfinite(S0) && std::isfinite(V0) && std::isfinite(c.rate_h) &&
                                std::isfinite(c.kappa_h) && std::isfinite(c.theta_star);
    if (split && V0 >= 0 && scalars_finite && all_finite(block.gamma_rho, lanes) &&
        all_finite(block.gamma_rho_c, lanes) && all_finite(hA, m) && all_finite(hB, m)) {
        constexpr unsigned watched = _MM_EXCEPT_UNDERFLOW | _MM_EXCEPT_OVERFLOW;
        const unsigned before = _mm_getcsr();
        _mm_setcsr(before & ~watched);
        split(hA, hB, m, c, S0, V0, block, out);
        const unsigned after = _mm_getcsr();
        _mm_setcsr(after | (before & watched)); // the caller's flags as they were, and ours
        if ((after & watched) == 0)
            return;
    }
    hardware_block(lanes, hA, hB, m, c, S0, V0, block, out);
}

namespace {
// Eight refined roots, out of line so that they are computed between the flag reads around
// the call.
QUILLON_AVX512 __attribute__((noinline)) void refined_roots(const double* x, double* root) {
    _mm512_storeu_pd(root, exact_sqrt_fma(_mm512_loadu_pd(x)));
}
} // namespace

QUILLON_AVX512 int exact_sqrt_avx512(const double* x, double* root, int n) {
    constexpr unsigned watched = _MM_EXCEPT_UNDERFLOW | _MM_EXCEPT_OVERFLOW;
    const unsigned before = _mm_getcsr();
    int handed_over = 0;
    for (int i = 0; i < n; ++i) {
        // One value in every lane, so that a raised flag belongs to it alone.
        double lanes[8], roots[8];
        for (double& l : lanes)
            l = x[i];
        _mm_setcsr(before & ~watched);
        refined_roots(lanes, roots);
        if ((_mm_getcsr() & watched) != 0) {
            root[i] = std::sqrt(x[i]);
            ++handed_over;
        } else {
            root[i] = roots[0];
        }
    }
    _mm_setcsr(before);
    return handed_over;
}

// The runs of one point: the portable loop on eight lanes per register, hardware square roots
// (correctly rounded, so the results are the portable loop's).
QUILLON_AVX512 void euler_runs_avx512(const double* hA, const double* hB, int m,
                                      const EulerConstants& c, double g1, double g2, double S0,
                                      double V0, RunLaneResult& out) {
    euler_run_lanes(hA, hB, m, c, g1, g2, S0, V0, out);
}
#endif
