/*
 * Declares a form derived from TAbstractForm and a global pointer to it.
 */
#pragma once

#include "plot/abstract_form.h"

class TInterestRateForm : public TAbstractForm {
    Q_OBJECT

  public:
    TInterestRateForm();
};

extern TInterestRateForm* InterestRateForm;
