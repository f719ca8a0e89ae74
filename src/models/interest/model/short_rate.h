#pragma once

#include "models/interest/model/column_row.h"
#include "numeric/extended.h"

// One-factor short-rate models, each discretised by one Euler step per pixel column:
//   r <- r + g(r) with dB = sqrt(dt) * Z, Z standard normal, and
//   Rendleman-Bartter  g = a r dt + sigma r dB             (geometric growth, relative noise)
//   Vasicek            g = a (b - r) dt + sigma dB          (mean reversion to b)
//   Cox-Ingersoll-Ross g = a (b - r) dt + sigma sqrt(max(r, 0)) dB
//   Hull-White         g = a (theta_c - r) dt + sigma dB    (level theta of the step's column)
//   Merton             g = a dt + sigma dB                  (arithmetic drift)
// There is no floor: every model may go negative; Cox-Ingersoll-Ross only loses its noise there.
enum class RateModel {
    RendlemanBartter = 0,
    Vasicek = 1,
    CoxIngersollRoss = 2,
    HullWhite = 3,
    Merton = 4
};

struct RateParams {
    double r0 = 0;    // starting rate, before the first step
    double dt = 0;    // time per pixel column (years)
    double a = 0;     // growth rate, reversion speed or drift, by model
    double b = 0;     // long-run level of Vasicek and Cox-Ingersoll-Ross
    double sigma = 0; // volatility (relative for Rendleman-Bartter)
};

// The change of the rate in one step from r, with level theta for Hull-White and increment dB.
extended rate_increment(RateModel model, const RateParams& p, extended r, double theta,
                        extended dB);

// The rate after one step, checked: a value beyond the double range stops the path.
double rate_step(RateModel model, const RateParams& p, double r, double theta, extended dB);

// Simulates one path over the columns of `range`, one step per column in increasing order,
// drawing one normal deviate per step. row[c] receives the rate after the step at column c and
// visit(c, r) is called with it, so a caller can draw the path as it grows; normals[c] keeps the
// deviate Z of that step, so that the path can be computed again from the same random numbers.
// theta is the Hull-White level per column (used by that model only).
template <class Visit>
void simulate_rate_path(RateModel model, const RateParams& p, const RateRow& theta,
                        ColumnRange range, RateRow& row, RateRow& normals, Visit&& visit);

// The path that simulate_rate_path makes when its deviates are `normals`: the same steps in the
// same arithmetic, so replayed with the parameters it was simulated with a path comes out the
// same to the last bit, and with others it shows the effect of the parameters alone.
void replay_rate_path(RateModel model, const RateParams& p, const RateRow& theta, ColumnRange range,
                      const RateRow& normals, RateRow& row);

extended sqrt_step(double dt);
double next_normal();

template <class Visit>
void simulate_rate_path(RateModel model, const RateParams& p, const RateRow& theta,
                        ColumnRange range, RateRow& row, RateRow& normals, Visit&& visit) {
    const extended root_dt = sqrt_step(p.dt);
    double r = p.r0;
    for (int c = range.first; c <= range.last; ++c) {
        const double z = next_normal();
        normals[c] = z;
        const extended dB = root_dt * z;
        r = rate_step(model, p, r, theta[c], dB);
        row[c] = r;
        visit(c, r);
    }
}
