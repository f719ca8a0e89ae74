/*
 * Names the binomial window and places it; the global pointer starts null.
 */
#include "models/binomial/binomial_form.h"

TBinomialForm* BinomialForm = nullptr;

TBinomialForm::TBinomialForm() : TAbstractForm(QStringLiteral("BinomialForm"), 844, 479) {
    set_position(659, 427);
}
