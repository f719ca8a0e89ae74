#include "dialogs/error_form.h"

Terror_form* error_form = nullptr;

Terror_form::Terror_form() : Form(QStringLiteral("Quillon Information"), 242, 261) {
    set_color(0);
}
