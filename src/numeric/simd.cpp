/*
 * Finds out which instruction sets the processor has and remembers the answers. cpu_supports
 * queries all four levels on its first call and then returns the stored flag; without the x86
 * kernels each answer is false.
 */
#include "numeric/simd.h"

namespace {
bool query(SimdLevel level) {
#if QUILLON_X86_KERNELS
    __builtin_cpu_init();
    switch (level) {
    case SimdLevel::avx2:
        return __builtin_cpu_supports("avx2");
    case SimdLevel::avx2_fma:
        // AVX2 does not imply FMA, so both are tested; a kernel run without a feature it uses
        // would hit an illegal instruction.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case SimdLevel::avx512_fma:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma");
    case SimdLevel::avx512dq_vl:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("fma");
    }
    return false;
#else
    (void)level;
    return false;
#endif
}
} // namespace

bool cpu_supports(SimdLevel level) {
    // Static locals are initialised once, even when several threads make the first call together.
    static const bool avx2 = query(SimdLevel::avx2);
    static const bool avx2_fma = query(SimdLevel::avx2_fma);
    static const bool avx512_fma = query(SimdLevel::avx512_fma);
    static const bool avx512dq_vl = query(SimdLevel::avx512dq_vl);
    switch (level) {
    case SimdLevel::avx2:
        return avx2;
    case SimdLevel::avx2_fma:
        return avx2_fma;
    case SimdLevel::avx512_fma:
        return avx512_fma;
    case SimdLevel::avx512dq_vl:
        return avx512dq_vl;
    }
    return false;
}
