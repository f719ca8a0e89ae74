/*
 * Keeps three states apart: the recorded inputs or their error text, the last completed grid with
 * its boundary, and one cached sweep per kind. Recording inputs leaves the other two untouched,
 * while solve() takes its own parameters and replaces the grid state. sweep() reads the recorded
 * inputs and finds a stale cache by comparison when asked.
 */
#include "models/fdm/model/fdm_session.h"

#include "models/fdm/model/fdm_csv.h"
#include "numeric/errors.h"

namespace {
// A field left out here could change without the chart being told.
bool same_parameters(const FdmParameters& a, const FdmParameters& b) {
    return a.T == b.T && a.dt == b.dt && a.S0 == b.S0 && a.dS == b.dS && a.i == b.i &&
           a.sigma == b.sigma && a.K == b.K && a.L == b.L && a.type == b.type &&
           a.method == b.method && a.theta == b.theta && a.runs == b.runs &&
           a.american == b.american;
}

// The sweeps use the grid's term, price step, rate, volatility and option, and choose their own
// time steps and schemes.
bool same_sweep_inputs(const FdmParameters& a, const FdmParameters& b) {
    return a.T == b.T && a.S0 == b.S0 && a.dS == b.dS && a.i == b.i && a.sigma == b.sigma &&
           a.K == b.K && a.L == b.L && a.type == b.type;
}
} // namespace

FdmChanges FdmSession::set_inputs(const FdmParameters& p) {
    FdmChanges changes;
    changes.chart = !inputs_ || !same_parameters(*inputs_, p);
    inputs_ = p;
    inputs_error_.clear();
    return changes;
}

FdmChanges FdmSession::set_inputs_error(const std::string& message) {
    FdmChanges changes;
    // Repeating the same error reports no change; losing valid inputs or getting another text
    // does.
    changes.chart = inputs_.has_value() || inputs_error_ != message;
    inputs_.reset();
    inputs_error_ = message;
    return changes;
}

FdmParameters FdmSession::inputs() const {
    if (!inputs_)
        throw Exception(inputs_error_);
    return *inputs_;
}

FdmChanges FdmSession::solve(const FdmParameters& p, const FdmVisitor& visit) {
    // Cleared first, so a throw midway leaves nothing to save, though boundary_ has by then been
    // given the nodes visited.
    applied_.reset();
    boundary_.clear();
    solve_grid(p, [&](const FdmNode& node) {
        visit(node);
        if (p.american)
            boundary_.note(node);
    });
    applied_ = p;
    FdmChanges changes;
    changes.grid = true;
    return changes;
}

CsvTable FdmSession::grid_table() const {
    if (!applied_)
        throw Exception("There are no numbers to save: the grid has not been drawn completely");
    return fdm_grid_csv(*applied_);
}

const FdmSweepResult& FdmSession::sweep(FdmSweep kind) {
    const FdmParameters p = inputs();
    std::optional<FdmSweepResult>& kept = sweeps_[kind == FdmSweep::time_step ? 1 : 0];
    // A new dt keeps the sweep, a new dS recomputes it; resetting before the computation means a
    // throw leaves the slot empty.
    if (!kept || !same_sweep_inputs(kept->p, p)) {
        kept.reset();
        kept = FdmSweepResult{p, fdm_convergence(p, kind)};
    }
    return *kept;
}

void FdmSession::forget_sweeps() {
    sweeps_[0].reset();
    sweeps_[1].reset();
}
