#pragma once

#include "models/fdm/model/fdm_solver.h"
#include "numeric/csv_writer.h"

// Every node of the grid of p, evaluated by p's method, by time index k from 0 (today) and,
// within a time, from the highest price down: k, j, t (years), S, value, delta, gamma, then
//   std_error  the standard error of the value (Monte Carlo; blank for the grid methods),
//   exercise   1 where exercising before expiry beats holding, 0 where it does not (American
//              exercise; blank for a European option and on the expiry column),
// and the choices that made the table, the same on every row: method (the "Valuation method"
// item), theta (implicit method only), runs (Monte Carlo only) and american (1 or 0).
// Delta and gamma are blank on the expiry column, where no method gives them. Faults and
// refusals throw as the solvers do.
CsvTable fdm_grid_csv(const FdmParameters& p);
