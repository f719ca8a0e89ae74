#include "models/brownian/brownian_form.h"

#include "models/brownian/brownian_path.h"
#include "models/brownian/brownian_scaling.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/export_ui.h"

TBrownianForm* BrownianForm = nullptr;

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
    draw_path();
}

void TBrownianForm::draw_path() {
    Canvas& c = canvas();
    c.pen.color = rgb(255, 255, 150);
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
        if (point.step == 0)
            c.move_to(integerx(point.t), integery(point.y));
        else
            c.line_to(integerx(point.t), integery(point.y));
    });
}

template <class Rescale> void TBrownianForm::rescale_and_repaint(Rescale rescale) {
    // All three are read before any is written, so a bad text changes no box.
    StepScale s;
    s.dt = str_to_float(Edit1->text());
    s.dx = str_to_float(Edit2->text());
    s.drift = str_to_float(Edit3->text());
    const StepScale r = rescale(s);
    Edit1->set_text(float_to_general(r.dt, 15));
    Edit2->set_text(float_to_general(r.dx, 15));
    Edit3->set_text(float_to_general(r.drift, 15));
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
