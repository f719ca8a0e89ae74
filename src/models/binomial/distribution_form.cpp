/*
 * Names the distribution window and places it; the global pointer starts null.
 */
#include "models/binomial/distribution_form.h"

TDistributionForm* DistributionForm = nullptr;

TDistributionForm::TDistributionForm()
    : TAbstractForm(QStringLiteral("DistributionForm"), 737, 486) {
    set_position(220, 450);
}
