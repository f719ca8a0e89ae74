/*
 * Declares a window derived from Form and the global pointer to it.
 */
#pragma once

#include "platform/form.h"

class TCorrelationForm : public Form {
    Q_OBJECT

  public:
    TCorrelationForm();
};

extern TCorrelationForm* CorrelationForm;
