// The binomial window's state as a lesson keeps it: every control a user sets, by its key.

#include "models/binomial/ui/binomial_form.h"

#include "platform/controls.h"
#include "platform/window_state.h"

// Every control a user sets, under the key a lesson stores it by. A step of a number box, and a
// load, redraw as "Refresh" does; a step of T, μ or σ first recalibrates u and d when "Auto adjust"
// is on, as a change of n does. The step count's own change handler runs merged in the same way.
WindowState TBinomialForm::state_table() {
    const auto refresh = [this] { Button1Click(); };
    const auto recalibrate = [this] { calibration_changed(); };
    WindowState state;
    state.number(Edit1, QStringLiteral("T"), NumberRange::positive(), recalibrate)
        .whole(SpinEdit1, QStringLiteral("n"), [this] { SpinEdit1Change(); })
        .number(Edit2, QStringLiteral("u"), NumberRange::positive(), refresh)
        .number(Edit3, QStringLiteral("d"), NumberRange::positive(), refresh)
        .number(Edit4, QStringLiteral("S0"), NumberRange::positive(), refresh)
        .number(Edit6, QStringLiteral("r"), NumberRange::any(), refresh)
        .number(Edit8, QStringLiteral("mu"), NumberRange::any(), recalibrate)
        .number(Edit9, QStringLiteral("sigma"), NumberRange::positive(), recalibrate)
        .check(CheckBox2, QStringLiteral("auto_adjust"))
        .choice(RadioGroup1, QStringLiteral("display"))
        .choice(RadioGroup2, QStringLiteral("option_type"))
        .number(Edit5, QStringLiteral("K"), NumberRange::at_least(0), refresh)
        .number(Edit7, QStringLiteral("L"), NumberRange::at_least(0), refresh)
        .check(CheckBox3, QStringLiteral("american"))
        .choice(RadioGroup3, QStringLiteral("scroll_type"))
        .after_load(refresh);
    return state;
}
