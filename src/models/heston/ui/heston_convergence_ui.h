#pragma once

#include "models/heston/model/heston_convergence.h"
#include "plot/convergence_form.h"

// The convergence charts of one Heston grid point, drawn from the one-point run's results, with
// the semi-analytic value as the limit line (left out, and said so, where it cannot be had).

// The step chart takes the first this many runs of the window's n (every one when n is
// smaller): it simulates four paths of 15 m steps in all per run where the runs chart has one
// of m, and so many keep it quick while its common random numbers still show the bias.
constexpr int step_chart_runs = 20000;

// The Monte Carlo value against the runs 1000 .. n, with its band of two standard errors; the
// theory line gives the observed order of the standard error and whether the band holds the
// limit.
ConvergenceChart heston_runs_chart(const HestonPoint& p, const RunsConvergence& r);

// The value at the steps h / 8 .. h over the same runs; the theory line gives the observed
// order of the Euler bias from the differences between successive steps.
ConvergenceChart heston_step_chart(const HestonPoint& p, const StepConvergence& s);
