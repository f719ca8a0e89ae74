#pragma once

#include "models/fdm/model/fdm_convergence.h"
#include "plot/convergence_form.h"

#include <optional>
#include <vector>

class RadioGroup;
class TFDMform;
struct ControlHelp;

// The finite-difference window's convergence chart: the value at S0 of the explicit, implicit and
// Crank-Nicolson grids against dS or against dt (fdm_convergence.h), as the error from
// Black-Scholes on log-log axes or as the values beside the Black-Scholes line. It reads the
// finite-difference window's parameters whenever that window repaints.
class TFdmConvergenceForm : public ConvergenceForm {
    Q_OBJECT

  public:
    explicit TFdmConvergenceForm(TFDMform& source);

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
    TFDMform& source_;
    // The last sweep of each kind with the parameters it was computed for: a repaint of the
    // source that changed none of them (a zoom, a pan) costs no new grids.
    struct Cached {
        FdmParameters p;
        FdmConvergence result;
    };
    std::optional<Cached> cache_[2];
};
