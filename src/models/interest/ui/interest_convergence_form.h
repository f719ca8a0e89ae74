#pragma once

#include "models/interest/model/path_price_mean.h"
#include "plot/convergence_form.h"

class TInterestRateForm;

// How the Monte Carlo bond price of the short-rate window settles as paths are added: the mean
// discounted price of the first k stored paths for k = 1 .. the number stored, with its band of
// ±2 standard errors, against the closed-form price of the paths' model where it has one. The
// last point is the mean the short-rate window's theory line and the price window's
// "calc mean" show. Opened with Ctrl+K from either window, and recomputed whenever either
// repaints or a run of simulations adds paths.
class TInterestConvergenceForm : public ConvergenceForm {
    Q_OBJECT

  public:
    explicit TInterestConvergenceForm(TInterestRateForm& rates);

    void FormCreate() override;
    ConvergenceChart compute() override;

  private:
    TInterestRateForm& rates_;
    // The sums of the stored rows, kept between computations: only new or rewritten rows are
    // read again.
    RateSums sums_;
};
