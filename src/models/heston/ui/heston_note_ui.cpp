/*
 * Words the cancellation message and paints a note on the form's canvas, reserving the painted
 * rectangle so that the theory line stays out of it.
 */
#include "models/heston/ui/heston_note_ui.h"

#include "models/heston/model/heston_sweep_record.h"
#include "numeric/colour.h"
#include "plot/abstract_form.h"
#include "plot/theory_line.h"

QString heston_cancel_note(const HestonSweepRecord& sweep) {
    if (!sweep.cancelled())
        return {};
    return QStringLiteral("The sweep was cancelled after %1 of %2 runs.")
        .arg(sweep.completed)
        .arg(sweep.runs);
}

int draw_heston_note(TAbstractForm& form, int top, const QString& text) {
    Canvas& c = form.canvas();
    c.font.color = rgb(240, 160, 100);
    c.brush.color = 0;
    c.brush.style = BrushStyle::Solid;
    c.text_out(form.frame_left + 60, top, text);
    // Measured with the same left edge and row as the drawn text, so the reserved area matches
    // what was painted.
    const QRect area(form.frame_left + 60, top, c.text_width(text), c.text_height(text));
    form.theory_line().keep_clear(area);
    return area.height();
}
