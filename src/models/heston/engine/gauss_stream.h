#pragma once

#include <cstdint>

// The normal deviates of the program's random source, drawn from a private copy of its seed so
// that a worker thread can produce the deviates of any stretch of the sequence. Each deviate is
// bit for bit the one gauss_random would return from the same seed:
//   z = sqrt(-2 ln u1) cos(2 pi u2),  u = s / 2^32 for the next two seeds s,
// evaluated in extended precision and rounded to double.
//
// The library's extended logarithm and cosine are slow (their argument reduction dominates a
// Monte Carlo sweep), so z is first evaluated from short tables and polynomials, accurate to a
// few units in the 64th bit. When every value within that error bound rounds to the same double,
// that double is the answer; otherwise (a few in a hundred) the deviate is evaluated exactly as
// gauss_random evaluates it.
class GaussStream {
  public:
    explicit GaussStream(std::uint32_t seed) : seed_(seed) {}
    double next();
    // The next n deviates into out, several at a time (see gauss_batch.h).
    void fill(double* out, int n);
    std::uint32_t seed() const { return seed_; }

  private:
    std::uint32_t next_seed();
    std::uint32_t seed_;
};

// The deviate exactly as gauss_random evaluates it from the two seeds (the slow path).
double gauss_from_seeds(std::uint32_t s1, std::uint32_t s2);
