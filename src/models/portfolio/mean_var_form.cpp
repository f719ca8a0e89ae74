#include "models/portfolio/mean_var_form.h"

TMeanVarForm* MeanVarForm = nullptr;

TMeanVarForm::TMeanVarForm() : TAbstractForm(QStringLiteral("MeanVarForm"), 894, 594) {}
