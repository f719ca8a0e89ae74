/*
 * Declares the bond price window as a plot form, with its global pointer.
 */
#pragma once

#include "plot/abstract_form.h"

class TPriceForm : public TAbstractForm {
    Q_OBJECT

  public:
    TPriceForm();
};

extern TPriceForm* PriceForm;
