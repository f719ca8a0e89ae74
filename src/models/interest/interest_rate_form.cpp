/*
 * Starts the form's global pointer at null and gives the base class its fixed constructor
 * arguments.
 */
#include "models/interest/interest_rate_form.h"

TInterestRateForm* InterestRateForm = nullptr;

TInterestRateForm::TInterestRateForm()
    : TAbstractForm(QStringLiteral("InterestRateForm"), 900, 675) {}
