#include "models/portfolio/pie_form.h"

TPieForm* PieForm = nullptr;

TPieForm::TPieForm() : Form(QStringLiteral("PieForm"), 483, 431) {
    set_color(0);
}
