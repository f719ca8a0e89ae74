/*
 * Decides whether two paths count as one process, comparing b and the drawn level's revision just
 * for the models that use them.
 */
#include "models/interest/model/path_model.h"

bool uses_b(RateModel model) {
    return model == RateModel::Vasicek || model == RateModel::CoxIngersollRoss;
}

bool uses_tendency(RateModel model) {
    return model == RateModel::HullWhite;
}

bool same_process(const PathModel& x, const PathModel& y) {
    if (x.model != y.model || x.r0 != y.r0 || x.a != y.a || x.sigma != y.sigma)
        return false;
    if (uses_b(x.model) && x.b != y.b)
        return false;
    // Revisions 3 and 4 set two Hull-White paths apart but leave two Vasicek paths alike.
    return !uses_tendency(x.model) || x.tendency_revision == y.tendency_revision;
}
