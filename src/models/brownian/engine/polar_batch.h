#pragma once

#include <cstddef>
#include <cstdint>

// Draws `count` deviates from the generator state `seed`, bit for bit the values
// polar_gauss_from gives from that state: e[i], and the seed after it in seeds_after[i]. `seed`
// ends after the last one.
void polar_gauss_batch(std::uint32_t& seed, std::size_t count, double* e,
                       std::uint32_t* seeds_after);

// The instruction sets the batch's arithmetic is compiled for; the widest the processor has is
// used. All give the same numbers.
enum class PolarKernel { portable, avx2, avx512 };
bool polar_kernel_available(PolarKernel kernel);

// polar_gauss_batch on the given instruction set (which must be available), for tests and
// benchmarks; `exact_count`, when given, gains the number of deviates that took the extended
// evaluation.
void polar_gauss_batch_on(PolarKernel kernel, std::uint32_t& seed, std::size_t count, double* e,
                          std::uint32_t* seeds_after, std::size_t* exact_count = nullptr);
