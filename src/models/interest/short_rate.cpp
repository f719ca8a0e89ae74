/*
 * Steps a simulated short rate through time under five models. rate_increment gives the change
 * over one step, rate_step adds it under numeric checks, and replay_rate_path chains the steps
 * over a range of columns. The deviates are passed in, so replaying them with other parameters
 * moves the path but keeps its random numbers.
 */
#include "models/interest/short_rate.h"

#include "numeric/fp_checks.h"
#include "numeric/random.h"

#include <algorithm>
#include <cmath>

extended rate_increment(RateModel model, const RateParams& p, extended r, double theta,
                        extended dB) {
    switch (model) {
    case RateModel::RendlemanBartter:
        return p.a * r * p.dt + p.sigma * r * dB;
    case RateModel::Vasicek:
        // With a = 0.5, b = 0.04, r = 0.02 and dt = 0.01 the drift is 0.5 · 0.02 · 0.01 = 0.0001.
        return p.a * (p.b - r) * p.dt + p.sigma * dB;
    case RateModel::CoxIngersollRoss:
        // The square root of a negative rate is taken as 0: the noise stops, the drift remains.
        return p.a * (p.b - r) * p.dt + p.sigma * std::sqrt(std::max<extended>(r, 0)) * dB;
    case RateModel::HullWhite:
        return p.a * (theta - r) * p.dt + p.sigma * dB;
    case RateModel::Merton:
        return p.a * p.dt + p.sigma * dB;
    }
    return 0;
}

double rate_step(RateModel model, const RateParams& p, double r, double theta, extended dB) {
    return checked_double(r + checked_value(rate_increment(model, p, r, theta, dB)));
}

void replay_rate_path(RateModel model, const RateParams& p, const RateRow& theta, ColumnRange range,
                      const RateRow& normals, RateRow& row) {
    const extended root_dt = sqrt_step(p.dt);
    double r = p.r0;
    for (int c = range.first; c <= range.last; ++c) {
        const extended dB = root_dt * normals[c];
        r = rate_step(model, p, r, theta[c], dB);
        // The rate is stored after the step, so row[range.first] already holds r0 plus one
        // increment. An empty range writes nothing.
        row[c] = r;
    }
}

extended sqrt_step(double dt) {
    return checked_sqrt(checked_value(dt));
}

double next_normal() {
    return gauss_random();
}
