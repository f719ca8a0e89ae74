#include "models/heston/ui/heston_lesson_ui.h"

#include "models/heston/model/heston_session.h"
#include "models/heston/ui/heston_form.h"
#include "models/heston/ui/heston_help_ui.h"
#include "models/heston/ui/heston_lesson_json_ui.h"
#include "platform/controls.h"
#include "platform/window_state.h"

#include <optional>

namespace {

// Null before the first "Monte Carlo", else what the last one read and ran.
QJsonValue save_sweep(const THestonForm& f) {
    std::optional<HestonLessonSweep> lesson = f.session.lesson();
    if (!lesson)
        return QJsonValue(QJsonValue::Null);
    lesson->rho_max = f.rhotrack->max();
    lesson->gamma_max = f.gammatrack->max();
    return heston_lesson_json(*lesson);
}

// Takes a checked value: the session forgets every table and either stands as before the first
// "Monte Carlo" or notes the sweep to run again after the load.
void load_sweep(THestonForm& f, const QJsonValue& value) {
    f.stale.clear();
    int rho_max = 10; // the track bars' designed limits
    int gamma_max = 10;
    if (value.isNull()) {
        f.session.load(std::nullopt);
        // As the window starts: the labels show their names.
        const QString names[] = {QStringLiteral("Label16"), QStringLiteral("Label17"),
                                 QStringLiteral("Label18"), QStringLiteral("Label19"),
                                 QStringLiteral("Label20"), QStringLiteral("Label21")};
        Label* labels[] = {f.Label16, f.Label17, f.Label18, f.Label19, f.Label20, f.Label21};
        for (int k = 0; k < 6; ++k)
            labels[k]->set_caption(names[k]);
        f.rhotrack->set_hint(heston_rho_track_text());
        f.gammatrack->set_hint(heston_gamma_track_text());
    } else {
        const HestonLessonSweep lesson = heston_lesson_from_json(value);
        f.session.load(lesson);
        rho_max = lesson.rho_max;
        gamma_max = lesson.gamma_max;
    }
    f.rhotrack->set_min(0);
    f.rhotrack->set_max(rho_max);
    f.gammatrack->set_min(0);
    f.gammatrack->set_max(gamma_max);
}

} // namespace

void set_heston_window_state(THestonForm& f) {
    constexpr int last_index = HestonSession::grid_size - 1;
    // Every step repaints: the paint reads the strike and compares every other box with what
    // the last run read, so a new strike shows at once in the labels and the theory line, and
    // a box the sweep reads updates the semi-analytic value and marks the run's figures stale.
    const auto live = [&f] { f.live_repaint(); };
    WindowState state;
    state.number(f.rhofromedit, QStringLiteral("rho_from"), NumberRange::between(-1, 1), live)
        .number(f.rhotoedit, QStringLiteral("rho_to"), NumberRange::between(-1, 1), live)
        .number(f.rhostepedit, QStringLiteral("rho_step"), NumberRange::positive(), live)
        .track_within(f.rhotrack, QStringLiteral("rho"), 0, last_index,
                      [&f] { f.rhotrackChange(); })
        .number(f.gammafromedit, QStringLiteral("gamma_from"), NumberRange::at_least(0), live)
        .number(f.gammatoedit, QStringLiteral("gamma_to"), NumberRange::at_least(0), live)
        .number(f.gammastepedit, QStringLiteral("gamma_step"), NumberRange::positive(), live)
        .track_within(f.gammatrack, QStringLiteral("gamma"), 0, last_index,
                      [&f] { f.gammatrackChange(); })
        .number(f.V0edit, QStringLiteral("v0"), NumberRange::at_least(0), live)
        .number(f.S0edit, QStringLiteral("s0"), NumberRange::positive(), live)
        .number(f.redit, QStringLiteral("r"), NumberRange::any(), live)
        .number(f.lambdaedit, QStringLiteral("lambda"), NumberRange::any(), live)
        .number(f.kappaedit, QStringLiteral("kappa"), NumberRange::positive(), live)
        .number(f.thetaedit, QStringLiteral("theta"), NumberRange::at_least(0), live)
        .number(f.hedit, QStringLiteral("h"), NumberRange::positive(), live)
        .number(f.tauedit, QStringLiteral("tau"), NumberRange::positive(), live)
        .number(f.nedit, QStringLiteral("n"), NumberRange::at_least(0), live)
        .check(f.CheckBox1, QStringLiteral("line"))
        .choice(f.RadioGroup1, QStringLiteral("option_type"))
        .number(f.Kedit, QStringLiteral("strike"), NumberRange::positive(), live)
        .data(
            QStringLiteral("sweep"),
            {[&f] { return save_sweep(f); },
             [](const QJsonValue& v) { return v.isNull() ? QString() : heston_lesson_problem(v); },
             [&f](const QJsonValue& v) { load_sweep(f, v); }})
        .after_load([&f] {
            if (f.session.replay_due())
                f.replay_sweep();
            f.live_repaint();
        });
    set_window_state(f, std::move(state));
}
