/*
 * Follows the Monte Carlo bond price as paths are added and finds the closed-form value it should
 * approach. The running means come from one pass over the store, while the closed form is looked
 * up only after common_process has shown that all paths share one process. Paths are numbered from
 * 1.
 */
#include "models/interest/model/bond_price_convergence.h"

#include "models/interest/model/bond_closed_form.h"
#include "numeric/fp_checks.h"

#include <cmath>

std::vector<PathPriceMean> running_price_mean(const RateStore& store,
                                              const std::function<RowDiscount(int k)>& discount_of,
                                              double nominal, RateSums* sums) {
    std::vector<PathPriceMean> means;
    // A negative count would become a huge unsigned size in reserve, hence the clamp to 0.
    means.reserve(store.sim_count > 0 ? store.sim_count : 0);
    for_each_running_mean(
        store, discount_of, nominal, sums, [&](int k, extended mean, extended squares) {
            PathPriceMean m;
            m.mean = checked_double(mean);
            m.count = k;
            // squares is the sum of squared deviations from the mean: prices 90 and 94 give 8, and
            // sqrt(8 / 1 / 2) = 2. One path has no spread to estimate, so its error stays unset.
            if (k > 1)
                m.standard_error = static_cast<double>(std::sqrt(squares / (k - 1) / k));
            means.push_back(m);
        });
    return means;
}

std::optional<PathModel> common_process(const RateStore& store) {
    if (store.sim_count <= 0)
        return std::nullopt;
    const PathModel& first = store.model(1);
    for (int k = 2; k <= store.sim_count; ++k)
        if (!same_process(first, store.model(k)))
            return std::nullopt;
    return first;
}

PathsClosedForm paths_closed_form(const RateStore& store, double nominal, double shift,
                                  double maturity) {
    PathsClosedForm result;
    if (store.sim_count <= 0)
        return result;
    const std::optional<PathModel> process = common_process(store);
    if (!process) {
        result.kind = PathsLimit::Mixed;
        return result;
    }
    // Set before the refusals below, so that their results still carry the process.
    result.process = *process;
    if (!has_bond_closed_form(process->model)) {
        result.kind = PathsLimit::NoClosedForm;
        return result;
    }
    // Reported as a kind of its own, since bond_closed_form would throw for it.
    if (process->model == RateModel::CoxIngersollRoss && process->r0 < 0) {
        result.kind = PathsLimit::NegativeStart;
        return result;
    }
    BondClosedFormInputs in;
    in.r0 = process->r0;
    in.a = process->a;
    in.b = process->b;
    in.sigma = process->sigma;
    in.T = maturity;
    in.shift = shift;
    result.kind = PathsLimit::Value;
    result.value = checked_double(nominal * *bond_closed_form(process->model, in));
    return result;
}
