#include "models/heston/engine/euler_kernel_paths.h"

#if QUILLON_X86_KERNELS
#include "models/heston/engine/euler_lanes.h"

// The same loop as the portable path, compiled for AVX2: four lanes per register, the
// square root in the vector unit. No fused multiply-add is formed (contraction is off), so the
// results are those of the portable loop.
QUILLON_TARGET("avx2")
void euler_block_avx2(int lanes, const double* hA, const double* hB, int m, const EulerConstants& c,
                      double S0, double V0, const LaneBlock& block, LaneResult& out) {
    euler_lanes_any(lanes, hA, hB, m, c, S0, V0, block, out);
}

QUILLON_TARGET("avx2")
void euler_runs_avx2(const double* hA, const double* hB, int m, const EulerConstants& c, double g1,
                     double g2, double S0, double V0, RunLaneResult& out) {
    euler_run_lanes(hA, hB, m, c, g1, g2, S0, V0, out);
}
#endif
