#pragma once

#include "models/fdm/model/exercise_boundary.h"
#include "models/fdm/model/fdm_convergence.h"
#include "models/fdm/model/fdm_solver.h"
#include "numeric/csv_writer.h"

#include <optional>
#include <string>

// What an operation of the session changed, for the windows to repaint from.
struct FdmChanges {
    bool grid = false;  // a grid was solved to its end: new numbers to save
    bool chart = false; // the convergence chart's inputs differ from before
};

// A convergence sweep and the parameters it was computed from.
struct FdmSweepResult {
    FdmParameters p;
    FdmConvergence result;
};

// The finite-difference grid: its parameters as last applied and what the grid gave.
// Qt-free; the model's windows share it by reference and repaint from what its operations
// report as changed.
//
// The grid window records here the parameters its boxes hold whenever a box changes and at
// every paint, and solves its grid through solve(). The convergence chart reads only the
// session.
class FdmSession {
  public:
    // The parameters as the grid window's controls hold them, or the text of the error that
    // reading them gave.
    FdmChanges set_inputs(const FdmParameters& p);
    FdmChanges set_inputs_error(const std::string& message);
    // Throws Exception with the recorded text when the controls did not read.
    FdmParameters inputs() const;

    // A paint has begun: until its grid is solved to its end there are no numbers to save.
    void forget_applied() { applied_.reset(); }
    // Solves the grid of p, handing every node to `visit` as soon as it is known, and follows
    // the exercise boundary of an American grid. Refused parameters and floating-point faults
    // throw (after the nodes visited so far); only a grid solved to its end becomes the
    // parameters as last applied.
    FdmChanges solve(const FdmParameters& p, const FdmVisitor& visit);
    // The parameters of the last grid solved to its end; none while one is under way or after
    // one stopped by an error.
    const std::optional<FdmParameters>& applied() const { return applied_; }
    // The exercise boundary of the last grid solved (empty unless it was American).
    const ExerciseBoundary& boundary() const { return boundary_; }
    // Every node of the grid as last applied, for "Save numbers". Throws when there is none.
    CsvTable grid_table() const;

    // The convergence sweep of the recorded inputs, computed once for them and kept: a
    // repaint that changed none of the grid's inputs (a zoom, a pan, the method) costs no new
    // grids. Throws what reading the inputs or the sweep throws, and then keeps nothing new.
    const FdmSweepResult& sweep(FdmSweep kind);
    // Drops the kept sweeps, so that the next one runs the grids again.
    void forget_sweeps();

  private:
    std::optional<FdmParameters> inputs_ = FdmParameters{};
    std::string inputs_error_;
    std::optional<FdmParameters> applied_;
    ExerciseBoundary boundary_;
    std::optional<FdmSweepResult> sweeps_[2];
};
