#pragma once

#include "plot/abstract_form.h"

class TFDMform : public TAbstractForm {
    Q_OBJECT

  public:
    TFDMform();
};

extern TFDMform* FDMform;
