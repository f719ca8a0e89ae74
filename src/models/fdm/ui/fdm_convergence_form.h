#pragma once

#include "models/fdm/model/fdm_convergence.h"
#include "plot/convergence_form.h"

#include <optional>
#include <vector>

class RadioGroup;
class FdmSession;
struct FdmSweepResult;
struct ControlHelp;

// The finite-difference window's convergence chart: the value at S0 of the explicit, implicit and
// Crank-Nicolson grids against dS or against dt (fdm_convergence.h), as the error from
// Black-Scholes on log-log axes or as the values beside the Black-Scholes line. It computes
// from the parameters the finite-difference window recorded in the session, whenever that
// window repaints.
class TFdmConvergenceForm : public ConvergenceForm {
    Q_OBJECT

  public:
    explicit TFdmConvergenceForm(FdmSession& session);

    RadioGroup* RadioGroup1; // "Chart": against dS, against dt
    RadioGroup* RadioGroup2; // "Show": error, value

    ConvergenceChart compute() override;
    void FormCreate() override;

    // The sweep on show, computed for the source's parameters as they stand now.
    const FdmConvergence& sweep_result();
    // Drops the kept sweeps, so that the next computation runs the grids again.
    void forget_sweeps();

  private:
    std::vector<ControlHelp> help_table();
    // The session's sweep of the kind "Chart" shows.
    const FdmSweepResult& kept_sweep();
    FdmSession& session_;
};
