#include "models/brownian/brownian_form.h"

#include "models/brownian/brownian_path.h"
#include "models/brownian/brownian_scaling.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/export_ui.h"

TBrownianForm* BrownianForm = nullptr;

namespace {
// Pale yellow.
const int path_colour = rgb(255, 255, 150);

// A text the program writes into a box is shown from its start, as typed text is read: after
// "halve" the dx box shows 0.7071067... rather than the end of its digits.
void write_box(EditBox* box, const QString& text) {
    box->set_text(text);
    box->setCursorPosition(0);
}
} // namespace

TBrownianForm::TBrownianForm() : TAbstractForm(QStringLiteral("BrownianForm"), 767, 422) {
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
    RadioGroup1->OnClick = [this] { repaint_now(); };
    CheckBox1->OnClick = [this] { repaint_now(); };
    add_plot_export(*this, QStringLiteral("brownian_path"), [this] { return numbers_table(); });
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
}

void TBrownianForm::FormPaint() {
    draw_standard_axes();
    if (redraw_last_path_)
        redraw_path();
    else
        draw_path();
}

// Home frames the path on the screen, so the repaint that shows the fitted view draws that
// path again instead of a new one.
void TBrownianForm::fit_view() {
    redraw_last_path_ = !drawn_path_.levels.empty();
    TAbstractForm::fit_view();
    redraw_last_path_ = false;
}

void TBrownianForm::draw_point(const PathPoint& point) {
    Canvas& c = canvas();
    if (point.step == 0)
        c.move_to(integerx(point.t), integery(point.y));
    else
        c.line_to(integerx(point.t), integery(point.y));
    note_drawn(point.t, point.y);
}

void TBrownianForm::redraw_path() {
    canvas().pen.color = path_colour;
    // The times as the walk made them, by repeated addition.
    double t = 0;
    for (std::size_t k = 0; k < drawn_path_.levels.size(); ++k) {
        if (k > 0)
            t = next_time(t, drawn_path_.dt);
        draw_point(PathPoint{static_cast<std::int64_t>(k), t, drawn_path_.levels[k]});
    }
}

void TBrownianForm::draw_path() {
    canvas().pen.color = path_colour;
    PathParams p;
    p.dt = str_to_float(Edit1->text());
    p.dx = str_to_float(Edit2->text());
    p.drift = str_to_float(Edit3->text());
    p.So = str_to_float(Edit4->text());
    p.kind = RadioGroup1->item_index() == 0 ? StepKind::RandomWalk : StepKind::Gaussian;
    p.geometric = CheckBox1->checked();
    drawn_path_.dt = p.dt;
    drawn_path_.levels.clear();
    walk_path(p, view_right, [&](const PathPoint& point) {
        drawn_path_.levels.push_back(point.y);
        draw_point(point);
    });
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
    repaint_now();
}

CsvTable TBrownianForm::numbers_table() const {
    if (drawn_path_.levels.empty())
        throw Exception("There are no numbers to save: no path has been drawn");
    return brownian_path_csv(drawn_path_);
}

void TBrownianForm::Button1Click() {
    repaint_now();
}

void TBrownianForm::Button2Click() {
    rescale_and_repaint(halve_step);
}

void TBrownianForm::Button3Click() {
    rescale_and_repaint(double_step);
}
