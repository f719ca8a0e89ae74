#include "models/heston/heston_form.h"

THestonForm* HestonForm = nullptr;

THestonForm::THestonForm() : TAbstractForm(QStringLiteral("HestonForm"), 1204, 434) {
    set_position(167, 210);
}
