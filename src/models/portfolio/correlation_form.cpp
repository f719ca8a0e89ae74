/*
 * Sets up a form with colour 0; its global pointer starts null.
 */
#include "models/portfolio/correlation_form.h"

TCorrelationForm* CorrelationForm = nullptr;

TCorrelationForm::TCorrelationForm() : Form(QStringLiteral("CorrelationForm"), 665, 419) {
    set_color(0);
}
