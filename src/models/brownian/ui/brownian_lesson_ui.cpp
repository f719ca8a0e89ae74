/*
 * Declares what the window saves and loads: its six inputs and the seed of its path, each under a
 * text key. Loading the seed hands it to the session, and the closing repaint then walks the path
 * from it.
 */
#include "models/brownian/ui/brownian_lesson_ui.h"

#include "models/brownian/model/brownian_session.h"
#include "models/brownian/ui/brownian_form.h"
#include "platform/controls.h"
#include "platform/window_state.h"

#include <QJsonValue>

#include <optional>
#include <utility>

void declare_brownian_window_state(TBrownianForm& form) {
    const auto live = [&form] { form.redraw_with_same_numbers(); };
    WindowState state;
    // Only the number boxes get the live redraw; the walk and Geometric controls already draw a
    // new path through their own OnClick.
    state.choice(form.RadioGroup1, QStringLiteral("walk"))
        .check(form.CheckBox1, QStringLiteral("geometric"))
        .number(form.Edit1, QStringLiteral("dt"), NumberRange::positive(), live)
        .number(form.Edit2, QStringLiteral("dx"), NumberRange::any(), live)
        .number(form.Edit3, QStringLiteral("drift"), NumberRange::any(), live)
        .number(form.Edit4, QStringLiteral("s0"), NumberRange::any(), live);
    // The seed the path on the screen was drawn from: loaded, the next picture is that path
    // again, in whatever view the window then has.
    BrownianSession& session = form.session;
    state
        .data(QStringLiteral("path_seed"),
              {[&session] {
                   // A double holds every 32-bit seed exactly, so the path comes back unchanged.
                   return QJsonValue(static_cast<double>(session.lesson_state().path_seed));
               },
               [](const QJsonValue& v) {
                   return QString::fromStdString(BrownianSession::check_path_seed(
                       v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt));
               },
               [&form](const QJsonValue& v) {
                   // The cast is defined only for values within 32 unsigned bits. The kind is read
                   // from the radio group, so the loaded walk has to be set there first.
                   form.session.load_lesson_state({static_cast<std::uint32_t>(v.toDouble())},
                                                  form.walk_kind());
               }})
        .after_load([&form] {
            // Repainting through draw_new_path instead would drop the loaded path.
            if (form.isVisible())
                form.redraw_with_same_numbers();
        });
    set_window_state(form, std::move(state));
}
