#include "dialogs/color2_form.h"

TColor2Form* Color2Form = nullptr;

TColor2Form::TColor2Form() : Form(QStringLiteral("Color2Form"), 514, 275) {
    set_color(0);
}
