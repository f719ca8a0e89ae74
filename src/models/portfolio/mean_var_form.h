/*
 * Declares the mean-variance window and its global pointer, which starts out null.
 */
#pragma once

#include "plot/abstract_form.h"

class TMeanVarForm : public TAbstractForm {
    Q_OBJECT

  public:
    TMeanVarForm();
};

extern TMeanVarForm* MeanVarForm;
