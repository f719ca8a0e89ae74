/*
 * Declares the Heston window and the global pointer to it.
 */
#pragma once

#include "plot/abstract_form.h"

class THestonForm : public TAbstractForm {
    Q_OBJECT

  public:
    THestonForm();
};

extern THestonForm* HestonForm;
