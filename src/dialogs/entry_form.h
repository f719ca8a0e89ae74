#pragma once

#include "platform/form.h"

class TEntryForm : public Form {
    Q_OBJECT

  public:
    TEntryForm();
};

extern TEntryForm* EntryForm;
