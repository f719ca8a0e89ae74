#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/model/rate_session.h"

#include "models/interest/ui/time_axis_ui.h"

#include "models/interest/engine/pixel_rows.h"
#include "models/interest/model/path_csv.h"
#include "models/interest/model/price_fit.h"
#include "models/interest/ui/bond_theory_ui.h"
#include "models/interest/ui/interest_convergence_form.h"
#include "models/interest/ui/path_pen_ui.h"
#include "models/interest/ui/pen_icon_ui.h"
#include "models/interest/ui/price_form.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "platform/control_help.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "plot/export_ui.h"
#include "plot/theory_line.h"

#include <QAction>
#include <QFont>

#include <algorithm>
#include <optional>
#include <utility>

TInterestRateForm* InterestRateForm = nullptr;

namespace {
constexpr int white = 0xFFFFFF;

void set_point_size(QWidget* w, int points) {
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}
} // namespace

TInterestRateForm::TInterestRateForm(RateSession& session)
    : TAbstractForm(QStringLiteral("InterestRateForm"), 900, 675), session(session) {
    Clear1 = add_menu_item(QStringLiteral("Clear"), [this] { Clear1Click(); });

    QWidget* c = client();
    TopPanel = new Panel(c, 0, 0, client_width(), 105);
    align_top(TopPanel);
    QWidget* p = TopPanel;

    RadioGroup1 =
        new RadioGroup(p, 8, 8, 145, 89, QStringLiteral("Model"),
                       {QStringLiteral("Rendleman-Bartter"), QStringLiteral("Vasicek"),
                        QStringLiteral("Cox-Ingersoll-Ross"), QStringLiteral("Hull-white"),
                        QStringLiteral("Merton (Toy short rate)")},
                       1);
    Label1 = new Label(p, 160, 8, QStringLiteral("a"));
    Edit1 = new EditBox(p, 200, 8, 65, QStringLiteral("0.01"));
    Edit1->set_hint(QStringLiteral("Trend part"));
    Label2 = new Label(p, 160, 32, QStringLiteral("b"));
    Edit2 = new EditBox(p, 200, 32, 65, QStringLiteral("0.02"));
    Label5 = new Label(p, 272, 8, QStringLiteral("r"));
    Label3 = new Label(p, 272, 32, QStringLiteral("σ"));
    Edit3 = new EditBox(p, 288, 32, 65, QStringLiteral("0.02"));
    for (Label* label : {Label1, Label2, Label5, Label3}) {
        set_point_size(label, 12);
        label->adjustSize();
    }
    SpeedButton1 = new SpeedButton(p, 153, 64, 23, 22);
    SpeedButton1->set_hint(QStringLiteral("Draw central tendency"));
    SpeedButton1->setIcon(pen_icon());
    SpeedButton1->setIconSize(QSize(16, 16));
    Button1 = new PushButton(p, 360, 8, 75, 25, QStringLiteral("Simulation"));
    Button2 = new PushButton(p, 360, 40, 113, 25, QStringLiteral("Multiple simulations"));
    Edit4 = new EditBox(p, 360, 64, 57, QStringLiteral("100"));
    Button7 = new PushButton(p, 424, 64, 49, 25, QStringLiteral("Clear"));
    Button3 = new PushButton(p, 448, 8, 75, 25, QStringLiteral("Price Form"));
    Label6 = new Label(p, 496, 40, QStringLiteral("nominal"));
    Edit6 = new EditBox(p, 536, 38, 41, QStringLiteral("100"));
    Label7 = new Label(p, 496, 64, QStringLiteral("price"));
    Edit7 = new EditBox(p, 536, 62, 41, QStringLiteral("50"));
    RadioGroup2 =
        new RadioGroup(p, 592, 8, 129, 57, QStringLiteral("Price form"),
                       {QStringLiteral("Price roll up"), QStringLiteral("Discount back")});
    Button4 = new PushButton(p, 728, 8, 73, 25, QStringLiteral("calc mean"));
    Button5 = new PushButton(p, 728, 40, 75, 25, QStringLiteral("dBt shift"));
    Button6 = new PushButton(p, 728, 72, 97, 25, QStringLiteral("Fit to price"));
    Label8 = new Label(p, 808, 16, QStringLiteral("Mean"));
    Edit8 = new EditBox(p, 808, 40, 65, QStringLiteral("0"));
    // The starting rate sits on the window itself, over the panel.
    Edit5 = new EditBox(c, 288, 8, 65, QStringLiteral("0.02"));
    Edit5->raise();

    RadioGroup1->OnClick = [this] { RadioGroup1Click(); };
    RadioGroup2->OnClick = [this] { RadioGroup2Click(); };
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Edit4->OnChange = [this] { Edit4Change(); };
    Button7->OnClick = [this] { Button7Click(); };
    add_plot_export(*this, QStringLiteral("short_rate_paths"), [this] { return numbers_table(); });
    Button3->OnClick = [this] { Button3Click(); };
    Button4->OnClick = [this] { Button4Click(); };
    Button5->OnClick = [this] { Button5Click(); };
    Button6->OnClick = [this] { Button6Click(); };
    // The theory line follows every box it is worked out from as it is typed.
    for (EditBox* box : {Edit1, Edit2, Edit3, Edit5, Edit6, Edit8})
        box->OnChange = [this] { update_theory(); };
    theory_line();
    convergence_.reset(create_form<TInterestConvergenceForm>(session));
    convergence_->set_source(*this);
    InterestConvergenceForm = convergence_.get();
    add_convergence_key(*this, [this] { open_convergence(); });
    // The price window follows this window's width.
    session.link.outer_width = outer_width();
}

TInterestRateForm::~TInterestRateForm() {
    if (InterestConvergenceForm == convergence_.get())
        InterestConvergenceForm = nullptr;
    session.link.outer_width = 0;
}

const RateStore& TInterestRateForm::store() const {
    return session.store();
}

int TInterestRateForm::sim_count() const {
    return session.sim_count();
}

void TInterestRateForm::open_convergence() {
    convergence_->open();
}

void TInterestRateForm::FormResize() {
    session.link.outer_width = outer_width();
    TAbstractForm::FormResize();
}

void TInterestRateForm::FormCreate() {
    TAbstractForm::FormCreate();
    frame_top = TopPanel->height();
    frame_bottom = client_height();
    frame_left = 0;
    frame_right = client_width();
    view_top = 0.4;
    view_bottom = -0.3;
    view_left = -1;
    view_right = 11;
    zoom_x = true;
    zoom_y = true;
    tick_spacing = 40;
    session.reset_tendency(time_grid());
    set_control_help(*this, help_table());
    set_help_page(*this, QStringLiteral("interest.html"));
    declare_state();
    Clear1Click();
}

ColumnRange TInterestRateForm::path_columns() const {
    return clamp_columns(integerx(0), integerx(10));
}

TimeGrid TInterestRateForm::time_grid() const {
    return TimeGrid{frame_left, frame_right, view_left, view_right, path_columns()};
}

const std::array<int, column_count>& TInterestRateForm::columns_of(const TimeGrid& grid) {
    const TimeGrid now = time_grid();
    if (!grid.same_axis(mapped_grid_) || !now.same_axis(mapped_axis_)) {
        for (int c = grid.columns.first; c <= grid.columns.last; ++c)
            mapped_columns_[c] = integerx(grid.time(c));
        mapped_grid_ = grid;
        mapped_axis_ = now;
    }
    return mapped_columns_;
}

RateModel TInterestRateForm::selected_model() const {
    return static_cast<RateModel>(RadioGroup1->item_index());
}

void TInterestRateForm::setcolor() {
    switch (RadioGroup1->item_index()) {
    case 0:
        canvas().pen.color = rgb(200, 150, 100);
        break;
    case 1:
        canvas().pen.color = rgb(50, 150, 150);
        break;
    case 2:
        canvas().pen.color = rgb(100, 200, 50);
        break;
    case 3:
        canvas().pen.color = rgb(100, 50, 200);
        break;
    default:
        break; // Merton keeps the pen it has
    }
}

void TInterestRateForm::FormPaint() {
    if (!RadioGroup1)
        return; // a resize while the controls are being made
    // The price window's "Save numbers" writes the rows on this plot's grid.
    session.link.grid = time_grid();
    theory_line().begin();
    setcolor();
    draw_standard_axes();
    Canvas& cv = canvas();
    cv.pen.color = white;
    cv.pen.width = 1;
    draw_tendency();
    // Each row is drawn over the columns it was written on, at the columns of their times now.
    const TimeGrid now = time_grid();
    const PixelRows row_of = pixel_rows();
    std::array<int, column_count> rows{};
    const RateStore& paths = session.store();
    for (int k = 1; k <= sim_count(); ++k) {
        const RateRow& row = paths.rates(k);
        const TimeGrid& grid = paths.grid(k);
        const ColumnRange range = grid.columns;
        if (range.first > range.last)
            continue;
        const int count = range.last - range.first + 1;
        row_of.map(row.data() + range.first, rows.data() + range.first, count);
        if (grid.same_axis(now)) {
            cv.column_polyline(range.first, rows.data() + range.first, count);
        } else {
            const std::array<int, column_count>& x = columns_of(grid);
            draw_column_path(
                cv, [&](int i) { return x[range.first + i]; }, rows.data() + range.first, count);
        }
    }
    show_theory();
    if (convergence_)
        chart_changed();
}

void TInterestRateForm::show_theory() {
    BondTheoryInputs in;
    in.model = selected_model();
    in.r0 = Edit5->text();
    in.a = Edit1->text();
    in.b = Edit2->text();
    in.sigma = Edit3->text();
    in.nominal = Edit6->text();
    in.lambda = Edit8->text();
    in.tendency_revision = session.tendency_revision();
    in.dt = pixel_width();
    in.sums = &rate_sums_;
    theory_line().show(bond_theory_text(in, session.store()));
}

// The pen starts on the tendency at column 0; with "Hull-white" the tendency is drawn from there
// over the window's width, each of its columns at the column of its time now.
void TInterestRateForm::draw_tendency() {
    Canvas& cv = canvas();
    const TimeGrid now = time_grid();
    const TimeGrid& drawn_on = session.tendency_grid();
    const RateRow& tendency = session.tendency();
    const bool same = drawn_on.same_axis(now);
    const auto x_of = [&](int c) { return same ? c : integerx(drawn_on.time(c)); };
    cv.move_to(x_of(0), integery(tendency[0]));
    if (RadioGroup1->item_index() != 3)
        return;
    const int last = std::min(outer_width(), max_column);
    for (int c = 0; c <= max_column; ++c) {
        const int x = x_of(c);
        if (x > last)
            break;
        cv.line_to(x, integery(tendency[c]));
    }
}

CsvTable TInterestRateForm::numbers_table() const {
    if (sim_count() == 0)
        throw Exception("There are no numbers to save: no path has been simulated");
    return stored_paths_csv(session.store(), StoredRow::Rates, time_grid());
}

PixelRows TInterestRateForm::pixel_rows() const {
    return PixelRows(view_top, view_bottom, frame_top, frame_bottom);
}

// The price window takes this window's left edge, width and time view as it is shown, so both
// index the stored rows with the same pixel columns.
void TInterestRateForm::Button3Click() {
    session.link.placement =
        PricePlacement{outer_left(), frame_left, view_left, outer_width(), frame_right, view_right};
    PriceForm->show_form();
}

// The tooltips of a, b and sigma say what they are in the model now chosen.
void TInterestRateForm::RadioGroup1Click() {
    SpeedButton1->setEnabled(RadioGroup1->item_index() == 3);
    set_control_help(*this, help_table());
    update_theory();
}

// The line is shown again over the plot as it stands; nothing else is redrawn. The convergence
// window reads the nominal, sigma and lambda boxes too.
void TInterestRateForm::update_theory() {
    show_theory();
    flush();
    chart_changed();
}

void TInterestRateForm::chart_changed() {
    session.link.chart = ChartInputs{Edit6->text().toStdString(), Edit8->text().toStdString(),
                                     Edit3->text().toStdString(), pixel_width()};
    convergence_->source_changed();
}

void TInterestRateForm::RadioGroup2Click() {
    if (sim_count() > 0)
        session.rewrite_curves(curve_inputs());
    PriceForm->repaint_now();
    chart_changed();
}

void TInterestRateForm::FormMouseDown(MouseButton button, ShiftState shift, int X, int Y) {
    if (SpeedButton1->down()) {
        session.start_stroke(time_grid());
        drawing_tendency = true;
        canvas().move_to(X, Y);
        last_draw_column = X;
    } else {
        TAbstractForm::FormMouseDown(button, shift, X, Y);
    }
}

void TInterestRateForm::FormMouseMove(ShiftState, int X, int Y) {
    if (!SpeedButton1->down() || !drawing_tendency)
        return;
    canvas().line_to(X, Y);
    session.draw_stroke(last_draw_column, X, realy(Y));
    last_draw_column = X;
    flush();
}

// A drag pans the rate axis only and the wheel zooms it only: the time axis stays at -1..11,
// which keeps every stored row on the columns it was computed for. The plot window's pan and
// zoom are told to leave the time axis alone, so their repaint is already the final one.
void TInterestRateForm::FormMouseUp(MouseButton button, ShiftState shift, int X, int Y) {
    if (SpeedButton1->down()) {
        drawing_tendency = false;
    } else if (dragging) {
        pan_value_axis(*this, button, shift, X, Y);
        return;
    }
    keep_time_axis(*this);
    repaint_now();
}

void TInterestRateForm::FormMouseWheel(ShiftState shift, int wheel_delta, QPoint screen_pos,
                                       bool& handled) {
    zoom_value_axis(*this, shift, wheel_delta, screen_pos, handled);
}

void TInterestRateForm::pan_by(int, int dy) {
    TAbstractForm::pan_by(0, dy);
}

void TInterestRateForm::Clear1Click() {
    session.clear();
    repaint_now();
}

void TInterestRateForm::Button7Click() {
    session.clear();
    repaint_now();
    PriceForm->repaint_now();
    chart_changed();
}

// The mean is always one of discounted prices: with "Roll up" chosen, "Discount back" is
// selected without its click handler, which is then run directly so that a failure in it stops
// the mean as well. The price window draws the arrow of the mean as it flushes.
void TInterestRateForm::take_mean() {
    if (RadioGroup2->item_index() != 1) {
        Handler on_click = std::exchange(RadioGroup2->OnClick, nullptr);
        RadioGroup2->set_item_index(1);
        RadioGroup2->OnClick = std::move(on_click);
        RadioGroup2Click();
    }
    session.announce(session.take_mean());
    show_mean();
}

void TInterestRateForm::show_mean() {
    const std::optional<double> mean = session.shown_mean();
    Label8->set_caption(mean ? float_to_fixed(*mean, 8, 6) : QStringLiteral("Mean"));
}

void TInterestRateForm::Button4Click() {
    take_mean();
    // "dBt shift" and "Fit to price" end here: the theory line takes the shift they applied.
    show_theory();
    flush();
}

void TInterestRateForm::Button5Click() {
    if (sim_count() > 0)
        session.rewrite_curves(curve_inputs());
    PriceForm->repaint_now();
    chart_changed();
    Button4Click();
}

// A secant search on lambda; each trial value goes through the text of Edit8, so the mean is
// that of lambda as it reads back, and the final lambda is the one written with 6 decimals.
void TInterestRateForm::Button6Click() {
    const double x0 = str_to_float(Edit8->text());
    const double x2 = fit_shift(
        x0,
        [this](double x) {
            Edit8->set_text(float_to_general(x, 15));
            Button5Click();
            return *session.shown_mean();
        },
        [this] { return str_to_float(Edit7->text()); });
    Edit8->set_text(float_to_fixed(x2, 8, 6));
    Button5Click();
}

void TInterestRateForm::fit_view() {
    fit_value_axis(*this, session.store(), false);
}
