/*
 * Sets up the bond price window with its fixed size and screen position.
 */
#include "models/interest/price_form.h"

TPriceForm* PriceForm = nullptr;

TPriceForm::TPriceForm() : TAbstractForm(QStringLiteral("PriceForm"), 757, 460) {
    set_position(925, 470);
}
