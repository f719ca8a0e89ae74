#include "models/heston/engine/euler_kernel_paths.h"
#include "models/heston/engine/euler_lanes.h"

// The baseline loop, built for the target's base instruction set (SSE2 on x86-64, NEON on
// arm64): the path every platform has.
void euler_block_portable(int lanes, const double* hA, const double* hB, int m,
                          const EulerConstants& c, double S0, double V0, const LaneBlock& block,
                          LaneResult& out) {
    euler_lanes_any(lanes, hA, hB, m, c, S0, V0, block, out);
}

void euler_runs_portable(const double* hA, const double* hB, int m, const EulerConstants& c,
                         double g1, double g2, double S0, double V0, RunLaneResult& out) {
    euler_run_lanes(hA, hB, m, c, g1, g2, S0, V0, out);
}
