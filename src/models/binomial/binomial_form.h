#pragma once

#include "plot/abstract_form.h"

class TBinomialForm : public TAbstractForm {
    Q_OBJECT

  public:
    TBinomialForm();
};

extern TBinomialForm* BinomialForm;
