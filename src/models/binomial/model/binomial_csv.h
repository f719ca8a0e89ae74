#pragma once

#include "models/binomial/model/lattice.h"
#include "numeric/csv_writer.h"

// The binomial windows' numbers as tables.

// Every node of the lattice of p, by time step i from 0 and, within a step, from the highest
// price (j = 0) down: i, j, t (years, i T / n), S, option_value, hedge_ratio (shares held over
// the next step), P, Q, dQ/dP, american (1 when the option may be exercised at every node, else
// 0, in every row) and exercise (1 where exercising before expiry is worth more than holding
// on, else 0). The option value and hedge ratio are blank when no option is chosen, and the
// hedge ratio on the expiry column, where there is no next step; so is exercise, since at expiry
// there is nothing left to hold. p.n must already be in 1..max_lattice_steps. A floating-point
// fault throws, as the evaluation does.
CsvTable lattice_csv(const LatticeParameters& p);

// The terminal distribution at positions j = 0..n of the tables: j, S, P, Q.
CsvTable terminal_distribution_csv(const double* price, const double* p, const double* q, int n);
