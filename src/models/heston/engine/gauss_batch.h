#pragma once

#include <cstdint>

// Normal deviates of the program's random source, several at a time: deviate i from the two
// consecutive seeds (s1[i], s2[i]), bit for bit the value gauss_random returns from them (see
// gauss_stream.h). n is at most gauss_batch_size.
constexpr int gauss_batch_size = 16;
void gauss_batch(const std::uint32_t* s1, const std::uint32_t* s2, int n, double* out);
