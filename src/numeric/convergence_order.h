#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// The observed order of convergence p in error ≈ C · x^p: the least-squares slope of ln|error|
// against ln x over the points with x > 0 and a finite error ≠ 0. No value when fewer than two
// such points with distinct x remain.
std::optional<double> observed_order(const std::vector<double>& x,
                                     const std::vector<double>& error);
