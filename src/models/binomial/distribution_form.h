/*
 * Declares the terminal column's window, which adds only a constructor to TAbstractForm.
 */
#pragma once

#include "plot/abstract_form.h"

class TDistributionForm : public TAbstractForm {
    Q_OBJECT

  public:
    TDistributionForm();
};

extern TDistributionForm* DistributionForm;
