#pragma once

#include "models/interest/model/path_price_mean.h"
#include "plot/convergence_form.h"

class RateSession;

// How the Monte Carlo bond price of the short-rate model settles as paths are added: the mean
// discounted price of the first k stored paths for k = 1 .. the number stored, with its band of
// ±2 standard errors, against the closed-form price of the paths' model where it has one. The
// last point is the mean the short-rate window's theory line and "calc mean" show. Opened with
// Ctrl+K from the short-rate and price windows, and recomputed whenever the short-rate window
// repaints, changes the stored paths or a box the chart reads.
class TInterestConvergenceForm : public ConvergenceForm {
    Q_OBJECT

  public:
    explicit TInterestConvergenceForm(RateSession& session);

    void FormCreate() override;
    ConvergenceChart compute() override;

  private:
    RateSession& session_;
    // The sums of the stored rows, kept between computations: only new or rewritten rows are
    // read again.
    RateSums sums_;
};

// The chart of the short-rate window that made it.
extern TInterestConvergenceForm* InterestConvergenceForm;
