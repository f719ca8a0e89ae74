/*
 * Chooses at run time which build of the Euler stepping functions the caller gets. kernel_path
 * combines two sources: the best path the processor supports, found once, and an override shared
 * by all threads. euler_kernel and euler_runs_kernel both turn its answer into a function pointer,
 * so a pointer already fetched doesn't follow a later override.
 */
#include "models/heston/engine/euler_kernel.h"

#include "models/heston/engine/euler_kernel_paths.h"

#include <atomic>

namespace {
bool cpu_has(KernelPath path) {
#if QUILLON_X86_KERNELS
    // Both paths also take fused multiply-adds (the Gaussian batches' exact products).
    switch (path) {
    case KernelPath::avx512:
        return cpu_supports(SimdLevel::avx512_fma);
    case KernelPath::avx2:
        return cpu_supports(SimdLevel::avx2_fma);
    case KernelPath::portable:
        return true;
    }
    return false;
#else
    return path == KernelPath::portable;
#endif
}

// The vector functions are named only under QUILLON_X86_KERNELS; other builds return the portable
// one for any path.
EulerBlockFn function_of(KernelPath path) {
#if QUILLON_X86_KERNELS
    if (path == KernelPath::avx512)
        return euler_block_avx512;
    if (path == KernelPath::avx2)
        return euler_block_avx2;
#endif
    return euler_block_portable;
}

EulerRunsFn runs_function_of(KernelPath path) {
#if QUILLON_X86_KERNELS
    if (path == KernelPath::avx512)
        return euler_runs_avx512;
    if (path == KernelPath::avx2)
        return euler_runs_avx2;
#endif
    return euler_runs_portable;
}

KernelPath best_path() {
    // Widest first, so a processor with both gets AVX-512.
    for (KernelPath p : {KernelPath::avx512, KernelPath::avx2})
        if (cpu_has(p))
            return p;
    return KernelPath::portable;
}

// The forced path, or -1 for the best one.
std::atomic<int> forced{-1};
} // namespace

bool kernel_path_available(KernelPath path) {
    return cpu_has(path);
}

const char* kernel_path_name(KernelPath path) {
    switch (path) {
    case KernelPath::avx512:
        return "AVX-512";
    case KernelPath::avx2:
        return "AVX2";
    case KernelPath::portable:
        return "portable";
    }
    return "portable";
}

KernelPath kernel_path() {
    static const KernelPath best = best_path();
    const int f = forced.load();
    // Portable is 0 and can itself be forced, so only a negative number means no override.
    return f < 0 ? best : static_cast<KernelPath>(f);
}

EulerBlockFn euler_kernel() {
    return function_of(kernel_path());
}

EulerRunsFn euler_runs_kernel() {
    return runs_function_of(kernel_path());
}

void force_kernel_path_for_tests(KernelPath path) {
    // A path that can't run here stores -1, which leaves the best one in use.
    forced.store(kernel_path_available(path) ? static_cast<int>(path) : -1);
}

void reset_kernel_path_for_tests() {
    forced.store(-1);
}
