/*
 * Declares a form built on TAbstractForm, reached through one global pointer.
 */
#pragma once

#include "plot/abstract_form.h"

class TBrownianForm : public TAbstractForm {
    Q_OBJECT

  public:
    TBrownianForm();
};

extern TBrownianForm* BrownianForm;
