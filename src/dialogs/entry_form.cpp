#include "dialogs/entry_form.h"

TEntryForm* EntryForm = nullptr;

TEntryForm::TEntryForm() : Form(QStringLiteral("EntryForm"), 216, 27) {
    set_color(0);
}
