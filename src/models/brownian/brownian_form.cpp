#include "models/brownian/brownian_form.h"

TBrownianForm* BrownianForm = nullptr;

TBrownianForm::TBrownianForm() : TAbstractForm(QStringLiteral("BrownianForm"), 767, 422) {}
