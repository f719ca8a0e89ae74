#pragma once

#include "models/fdm/fdm_solver.h"
#include "numeric/csv_writer.h"

// Every node of the explicit finite-difference grid of p, by time index k from 0 (today) and,
// within a time, from the highest price down: k, j, t (years), S, value, delta, gamma. Delta and
// gamma are blank on the expiry column, where the scheme has none. Faults and refusals throw as
// solve_explicit does.
CsvTable fdm_grid_csv(const FdmParameters& p);
