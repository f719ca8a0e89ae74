#pragma once

#include "platform/form.h"

class TPieForm : public Form {
    Q_OBJECT

  public:
    TPieForm();
};

extern TPieForm* PieForm;
