/*
 * Holds the window's global pointer, initially null, and its constructor.
 */
#include "models/fdm/fdm_form.h"

TFDMform* FDMform = nullptr;

TFDMform::TFDMform() : TAbstractForm(QStringLiteral("FDMform"), 854, 625) {
    set_position(758, 376);
}
