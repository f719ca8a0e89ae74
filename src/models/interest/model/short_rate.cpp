#include "models/interest/model/short_rate.h"

#include "numeric/fp_checks.h"
#include "numeric/random.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

extended rate_increment(RateModel model, const RateParams& p, extended r, double theta,
                        extended dB) {
    switch (model) {
    case RateModel::RendlemanBartter:
        return p.a * r * p.dt + p.sigma * r * dB;
    case RateModel::Vasicek:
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

namespace {
// rate_step for one model known at compile time, its checks made in line: where the new rate is
// a finite double the two agree to the last bit, and elsewhere rate_step itself reports the
// fault. A live step replays every stored path, 2000 x 745 steps.
template <RateModel Model>
void replay_path(const RateParams& p, const RateRow& theta, ColumnRange range,
                 const RateRow& normals, RateRow& row) {
    const extended root_dt = sqrt_step(p.dt);
    double r = p.r0;
    for (int c = range.first; c <= range.last; ++c) {
        const extended dB = root_dt * normals[c];
        const extended g = rate_increment(Model, p, r, theta[c], dB);
        const extended next = r + g;
        // Both false for a NaN.
        if (std::fabs(g) <= extended_limits::max() && std::fabs(next) <= DBL_MAX)
            r = static_cast<double>(next);
        else
            r = rate_step(Model, p, r, theta[c], dB);
        row[c] = r;
    }
}
} // namespace

void replay_rate_path(RateModel model, const RateParams& p, const RateRow& theta, ColumnRange range,
                      const RateRow& normals, RateRow& row) {
    switch (model) {
    case RateModel::RendlemanBartter:
        return replay_path<RateModel::RendlemanBartter>(p, theta, range, normals, row);
    case RateModel::Vasicek:
        return replay_path<RateModel::Vasicek>(p, theta, range, normals, row);
    case RateModel::CoxIngersollRoss:
        return replay_path<RateModel::CoxIngersollRoss>(p, theta, range, normals, row);
    case RateModel::HullWhite:
        return replay_path<RateModel::HullWhite>(p, theta, range, normals, row);
    case RateModel::Merton:
        return replay_path<RateModel::Merton>(p, theta, range, normals, row);
    }
}

extended sqrt_step(double dt) {
    return checked_sqrt(checked_value(dt));
}

double next_normal() {
    return gauss_random();
}
