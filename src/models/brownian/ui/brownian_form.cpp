#include "models/brownian/ui/brownian_form.h"

#include "models/brownian/model/brownian_path.h"
#include "models/brownian/model/brownian_scaling.h"
#include "models/brownian/ui/brownian_help_ui.h"
#include "models/brownian/ui/brownian_lesson_ui.h"
#include "numeric/colour.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "plot/export_ui.h"
#include "plot/progress_ui.h"

#include <utility>

TBrownianForm* BrownianForm = nullptr;

namespace {
// Pale yellow.
const int path_colour = rgb(255, 255, 150);

// A path of this many points or more is walked and drawn on worker threads, side by side: the
// window shows the progress box once the walk has taken a moment.
constexpr std::int64_t worker_points = 250000;

// A text the program writes into a box is shown from its start, as typed text is read: after
// "halve" the dx box shows 0.7071067... rather than the end of its digits.
void write_box(EditBox* box, const QString& text) {
    box->set_text(text);
    box->setCursorPosition(0);
}
} // namespace

TBrownianForm::TBrownianForm(BrownianSession& session)
    : TAbstractForm(QStringLiteral("BrownianForm"), 767, 422), session(session) {
    TopPanel = new Panel(client(), 0, 0, client_width(), 65);
    align_top(TopPanel);
    RadioGroup1 = new RadioGroup(TopPanel, 8, 0, 185, 57, QStringLiteral("RadioGroup1"),
                                 {QStringLiteral("Random walk"), QStringLiteral("Gaussian")}, 0);
    CheckBox1 = new CheckBox(TopPanel, 200, 8, QStringLiteral("Geometric"));
    Label1 = new Label(TopPanel, 296, 0, QStringLiteral("dt"));
    Edit1 = new EditBox(TopPanel, 312, 0, 57, QStringLiteral("1"));
    Label2 = new Label(TopPanel, 296, 24, QStringLiteral("dx"));
    Edit2 = new EditBox(TopPanel, 312, 24, 57, QStringLiteral("1"));
    Label3 = new Label(TopPanel, 384, 0, QStringLiteral("drift"));
    Edit3 = new EditBox(TopPanel, 408, 0, 57, QStringLiteral("0.1"));
    Label4 = new Label(TopPanel, 384, 24, QStringLiteral("So"));
    Edit4 = new EditBox(TopPanel, 408, 24, 57, QStringLiteral("10"));
    Button1 = new PushButton(TopPanel, 480, 0, 75, 25, QStringLiteral("Refresh"));
    Button2 = new PushButton(TopPanel, 480, 32, 57, 25, QStringLiteral("halve"));
    Button3 = new PushButton(TopPanel, 544, 32, 65, 25, QStringLiteral("double"));
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    // The kind of path is read when the path is drawn: a new choice draws a new path at once.
    RadioGroup1->OnClick = [this] { draw_new_path(); };
    CheckBox1->OnClick = [this] { draw_new_path(); };
    add_plot_export(*this, QStringLiteral("brownian_path"), [this] { return numbers_table(); });
    client()->setToolTip(QStringLiteral("Pale yellow: one sample path from (0, So) to the right "
                                        "edge of the view; Refresh, halve, double, a zoom or a "
                                        "pan draw a new one, a step of dt, dx, drift or So "
                                        "(Up, Down) draws it again from the same random "
                                        "numbers.\n"
                                        "Blue axes: time across, level up.\n") +
                         client()->toolTip());
}

void TBrownianForm::FormCreate() {
    // Time runs along x from -2 to 50, the level along y from -2 to 30.
    frame_top = TopPanel->height() + 10;
    frame_bottom = client_height() - 20;
    frame_left = 10;
    frame_right = client_width() - 20;
    view_top = 30;
    view_bottom = -2;
    view_left = -2;
    view_right = 50;
    zoom_x = true;
    zoom_y = true;
    tick_spacing = 40;
    set_control_help(*this, brownian_help_table(*this));
    set_help_page(*this, QStringLiteral("brownian.html"));
    declare_brownian_window_state(*this);
}

StepKind TBrownianForm::walk_kind() const {
    return RadioGroup1->item_index() == 0 ? StepKind::RandomWalk : StepKind::Gaussian;
}

void TBrownianForm::FormPaint() {
    // The picture as this paint leaves it is what a cancelled long walk puts back.
    noted_box_.reset();
    struct KeepShown {
        TBrownianForm& form;
        ~KeepShown() { form.keep_shown(); }
    } keep{*this};
    draw_standard_axes();
    if (redraw_last_path_)
        redraw_path();
    else
        walk_and_draw(same_numbers_ ? BrownianSession::Numbers::Kept
                                    : BrownianSession::Numbers::New);
}

// Home frames the path on the screen, so the repaint that shows the fitted view draws that
// path again instead of a new one.
void TBrownianForm::fit_view() {
    redraw_last_path_ = !session.path().levels.empty();
    TAbstractForm::fit_view();
    redraw_last_path_ = false;
}

void TBrownianForm::redraw_path() {
    canvas().pen.color = path_colour;
    const PathRecord& path = session.path();
    const auto points = static_cast<std::int64_t>(path.levels.size());
    BrownianPathPen pen(*this, points, noted_box_);
    // The times as the walk made them, by repeated addition.
    double t = 0;
    pen.draw_run(0, points, t, path.dt, path.levels.data());
}

void TBrownianForm::draw_new_path() {
    session.drop_loaded_path();
    repaint_now();
}

void TBrownianForm::redraw_with_same_numbers() {
    same_numbers_ = true;
    repaint_now();
    same_numbers_ = false;
}

void TBrownianForm::keep_shown() {
    shown_.picture = canvas().image();
    shown_.left = view_left;
    shown_.right = view_right;
    shown_.bottom = view_bottom;
    shown_.top = view_top;
    shown_.box = noted_box_;
}

void TBrownianForm::restore_shown() {
    if (canvas().restore(shown_.picture)) {
        view_left = shown_.left;
        view_right = shown_.right;
        view_bottom = shown_.bottom;
        view_top = shown_.top;
    }
    if (shown_.box) {
        noted_box_ = shown_.box;
        note_path_box(*this, *shown_.box);
    }
}

PathParams TBrownianForm::read_parameters() const {
    PathParams p;
    p.dt = str_to_float(Edit1->text());
    p.dx = str_to_float(Edit2->text());
    p.drift = str_to_float(Edit3->text());
    p.So = str_to_float(Edit4->text());
    p.kind = walk_kind();
    p.geometric = CheckBox1->checked();
    return p;
}

void TBrownianForm::walk_and_draw(BrownianSession::Numbers numbers) {
    canvas().pen.color = path_colour;
    // While workers walk and draw, no handler may repaint or draw random numbers; held events
    // are delivered once the path is drawn.
    std::optional<HeldEvents> held;
    // Draws and notes the points however the walk ends.
    std::optional<BrownianPathPen> pen;
    // The times of the points, made again as the walk made them, by repeated addition from 0.
    double t = 0;
    double dt = 0;
    BrownianSession::WalkHooks hooks;
    hooks.parameters = [&] {
        const PathParams p = read_parameters();
        dt = p.dt;
        return p;
    };
    hooks.start = [&](std::int64_t points) {
        const Pen& canvas_pen = canvas().pen;
        const bool on_worker =
            points >= worker_points && canvas_pen.style == PenStyle::Solid && canvas_pen.width <= 1;
        if (on_worker)
            held.emplace();
        pen.emplace(*this, points, noted_box_);
        return on_worker;
    };
    hooks.draw = [&](std::int64_t begin, std::int64_t end, const double* levels) {
        pen->draw_run(begin, end, t, dt, levels);
    };
    hooks.show_progress = [this](const BrownianSession::LongWalk& walk) {
        run_with_progress(this, {QStringLiteral("Brownian path"), QStringLiteral("Step %1 of %2"),
                                 [&] { return static_cast<long long>(walk.done()); },
                                 [&] { return static_cast<long long>(walk.all()); },
                                 [&] { return walk.finished(); }, [&] { walk.cancel(); }});
    };
    if (!session.walk(walk_kind(), numbers, view_right, hooks).cancelled)
        return;
    // "Cancel": the session is as it was; the picture and its view are put back.
    pen->abandon();
    pen.reset();
    restore_shown();
}

template <class Rescale> void TBrownianForm::rescale_and_repaint(Rescale rescale) {
    // All three are read before any is written, so a bad text changes no box.
    StepScale s;
    s.dt = str_to_float(Edit1->text());
    s.dx = str_to_float(Edit2->text());
    s.drift = str_to_float(Edit3->text());
    const StepScale r = rescale(s);
    write_box(Edit1, float_to_general(r.dt, 15));
    write_box(Edit2, float_to_general(r.dx, 15));
    write_box(Edit3, float_to_general(r.drift, 15));
    draw_new_path();
}

CsvTable TBrownianForm::numbers_table() const {
    return session.numbers_table();
}

void TBrownianForm::Button1Click() {
    draw_new_path();
}

void TBrownianForm::Button2Click() {
    rescale_and_repaint(halve_step);
}

void TBrownianForm::Button3Click() {
    rescale_and_repaint(double_step);
}
