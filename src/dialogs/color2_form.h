#pragma once

#include "platform/form.h"

class TColor2Form : public Form {
    Q_OBJECT

  public:
    TColor2Form();
};

extern TColor2Form* Color2Form;
