#pragma once

#include "models/binomial/model/binomial_convergence.h"
#include "platform/control_help.h"
#include "plot/convergence_form.h"

#include <optional>
#include <vector>

class CheckBox;
class EditBox;
class Label;
class BinomialSession;

// The binomial window's convergence chart: the root's value (or hedge ratio, as the lattice
// window's display shows) for n = 1 .. N with u and d calibrated for each n, odd and even n as
// two series, the Black-Scholes value as the line they approach, and the observed order of the
// error in the theory line. It computes from the inputs the lattice window recorded in the
// session.
class TBinomialConvergenceForm : public ConvergenceForm {
    Q_OBJECT

  public:
    explicit TBinomialConvergenceForm(BinomialSession& session);

    Label* Label1;
    EditBox* Edit1;      // N
    CheckBox* CheckBox1; // "Error, log-log"

    ConvergenceChart compute() override;
    void FormCreate() override;
    std::vector<ControlHelp> help_table();

    // The colours of the two series.
    static int odd_colour();
    static int even_colour();

    // The values of the last computation; none before it.
    const std::optional<ConvergenceResult>& result() const;

  private:
    ConvergenceSetting read_setting() const;

    BinomialSession& session_;
};
