// Gaussian steps of the Brownian path window: polar deviates one by one in extended arithmetic
// against the batch, 2^20 deviates per iteration, on each instruction set the processor has.

#include "models/brownian/engine/polar_batch.h"
#include "numeric/random.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// 2^20 = 1,048,576 deviates; both benchmarks share this count, so their times per deviate compare
// directly.
constexpr std::size_t count = std::size_t{1} << 20;

void BM_PolarScalar(benchmark::State& state) {
    std::vector<double> e(count);
    std::uint32_t seed = 12345U;
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i)
            e[i] = polar_gauss_from(seed);
        benchmark::DoNotOptimize(e.data());
    }
    // Multiplied by the iterations, divided by the elapsed time, then inverted, this gives seconds
    // per deviate: 10 ms per iteration would show as about 9.5 ns.
    state.counters["time_per_deviate"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PolarScalar)->Unit(benchmark::kMillisecond);

// Argument: 0 portable, 1 AVX2, 2 AVX-512.
void BM_PolarBatch(benchmark::State& state) {
    const auto kernel = static_cast<PolarKernel>(state.range(0));
    // SkipWithError only marks the run as failed and does not leave the function, so the return is
    // what keeps an unsupported kernel from being called.
    if (!polar_kernel_available(kernel)) {
        state.SkipWithError("instruction set not available");
        return;
    }
    std::vector<double> e(count);
    std::vector<std::uint32_t> after(count);
    std::uint32_t seed = 12345U;
    std::size_t exact = 0;
    for (auto _ : state) {
        polar_gauss_batch_on(kernel, seed, count, e.data(), after.data(), &exact);
        benchmark::DoNotOptimize(e.data());
    }
    state.counters["time_per_deviate"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The divisor covers all iterations, so `exact` has to be a running total: it is zeroed once,
    // before the loop, and never between batches.
    state.counters["exact_percent"] =
        100.0 * static_cast<double>(exact) /
        (static_cast<double>(count) * static_cast<double>(state.iterations()));
}
// DenseRange includes both ends, and its values are cast straight to PolarKernel, so they must
// follow that enumeration.
BENCHMARK(BM_PolarBatch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
