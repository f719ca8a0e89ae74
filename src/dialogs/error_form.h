#pragma once

#include "platform/form.h"

class Terror_form : public Form {
    Q_OBJECT

  public:
    Terror_form();
};

extern Terror_form* error_form;
