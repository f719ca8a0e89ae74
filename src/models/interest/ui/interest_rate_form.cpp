#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/model/rate_session.h"

#include "models/interest/ui/time_axis_ui.h"

#include "models/interest/engine/pixel_rows.h"
#include "models/interest/model/bond_price.h"
#include "models/interest/model/central_tendency.h"
#include "models/interest/model/path_csv.h"
#include "models/interest/model/price_fit.h"
#include "models/interest/ui/bond_theory_ui.h"
#include "models/interest/ui/interest_convergence_form.h"
#include "models/interest/ui/path_pen_ui.h"
#include "models/interest/ui/pen_icon_ui.h"
#include "models/interest/ui/price_form.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "numeric/random.h"
#include "platform/control_help.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "platform/window_state.h"
#include "plot/export_ui.h"
#include "plot/theory_line.h"

#include <QAction>
#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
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
    : TAbstractForm(QStringLiteral("InterestRateForm"), 900, 675), session(session),
      store_(std::make_unique<RateStore>()) {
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
    convergence_.reset(create_form<TInterestConvergenceForm>(*this));
    add_convergence_key(*this, [this] { open_convergence(); });
}

namespace {
// The tooltips of a, b and sigma for each model: what the box is in that model's equation.
struct ModelTexts {
    const char* a;
    const char* b;
    const char* sigma;
};

ModelTexts model_texts(RateModel model) {
    switch (model) {
    case RateModel::RendlemanBartter:
        return {"growth rate a of the rate, per year, any sign: dr = a r dt + σ r dW",
                "long-run level b: not used by Rendleman-Bartter",
                "relative volatility σ, per √year, ≥ 0 (> 0 when λ ≠ 0): dr = a r dt + σ r dW"};
    case RateModel::Vasicek:
        return {"speed of mean reversion a, per year, > 0: dr = a (b − r) dt + σ dW",
                "long-run level b of the rate, per year (0.02 is 2 %): dr = a (b − r) dt + σ dW",
                "volatility σ of the rate, per √year, ≥ 0 (> 0 when λ ≠ 0): "
                "dr = a (b − r) dt + σ dW"};
    case RateModel::CoxIngersollRoss:
        return {"speed of mean reversion a, per year, > 0: dr = a (b − r) dt + σ √r dW",
                "long-run level b of the rate, per year (0.02 is 2 %), ≥ 0: "
                "dr = a (b − r) dt + σ √r dW",
                "volatility σ, per √year, ≥ 0 (> 0 when λ ≠ 0): dr = a (b − r) dt + σ √r dW, "
                "no noise while r ≤ 0"};
    case RateModel::HullWhite:
        return {"speed of mean reversion a, per year, > 0: dr = a (θ(t) − r) dt + σ dW, θ the "
                "central tendency",
                "long-run level b: not used by Hull-White, whose level θ(t) is the central "
                "tendency drawn with the pen",
                "volatility σ of the rate, per √year, ≥ 0 (> 0 when λ ≠ 0): "
                "dr = a (θ(t) − r) dt + σ dW"};
    default:
        return {"drift a of the rate, per year per year, any sign: dr = a dt + σ dW",
                "long-run level b: not used by Merton",
                "volatility σ of the rate, per √year, ≥ 0 (> 0 when λ ≠ 0): dr = a dt + σ dW"};
    }
}

ControlHelp help_entry(QWidget* control, const QString& name, const QString& text,
                       const QStringList& items = {}, bool parameter = true) {
    return ControlHelp(control, name, text, items, {}, parameter);
}

ControlHelp button_entry(QWidget* control, const QString& name, const QString& text) {
    return help_entry(control, name, text, {}, false);
}
} // namespace

std::vector<ControlHelp> TInterestRateForm::help_table() const {
    const ModelTexts m = model_texts(selected_model());
    return {
        help_entry(
            RadioGroup1, QStringLiteral("Model"),
            QStringLiteral("short-rate model of the next paths, each drawn in its model's colour"),
            {QStringLiteral("Rendleman-Bartter: dr = a r dt + σ r dW, growth with relative noise"),
             QStringLiteral("Vasicek: dr = a (b − r) dt + σ dW, reverts to the level b"),
             QStringLiteral(
                 "Cox-Ingersoll-Ross: dr = a (b − r) dt + σ √r dW, noise shrinks near 0"),
             QStringLiteral("Hull-White: dr = a (θ(t) − r) dt + σ dW, θ the central tendency "
                            "drawn with the pen"),
             QStringLiteral("Merton: dr = a dt + σ dW, a straight drift with noise")}),
        help_entry(Edit1, QStringLiteral("a"), QString::fromUtf8(m.a)),
        help_entry(Edit2, QStringLiteral("b"), QString::fromUtf8(m.b)),
        help_entry(Edit5, QStringLiteral("r"),
                   QStringLiteral("starting rate r(0) of the next paths, per year (0.02 is 2 %), "
                                  "any value: the first step starts from it")),
        help_entry(Edit3, QStringLiteral("σ"), QString::fromUtf8(m.sigma)),
        button_entry(SpeedButton1, QStringLiteral("Draw central tendency"),
                     QStringLiteral("Draw central tendency: while down, drag on the plot to draw "
                                    "the Hull-White level θ(t), in rate per year against time")),
        button_entry(Button1, QStringLiteral("Simulation"),
                     QStringLiteral("simulates one path with the model and parameters above")),
        button_entry(Button2, QStringLiteral("Multiple simulations"),
                     QStringLiteral("simulates as many paths as the box below says")),
        help_entry(Edit4, QStringLiteral("simulations"),
                   QStringLiteral("number of paths \"Multiple simulations\" adds, a whole number; "
                                  "at most 2000 paths are stored in all"),
                   {}, false),
        button_entry(Button7, QStringLiteral("Clear"),
                     QStringLiteral("forgets the stored paths, here and in the price window")),
        button_entry(Button3, QStringLiteral("Price Form"),
                     QStringLiteral("shows the bond price window under this one")),
        help_entry(
            Edit6, QStringLiteral("nominal"),
            QStringLiteral("nominal paid at time 10, in money units: discounted back along "
                           "each path, its price at time 0 is nominal · exp(−Σ (r − s) dt)")),
        help_entry(
            Edit7, QStringLiteral("price"),
            QStringLiteral("price at time 0, in money units: the start of \"Price roll up\", "
                           "P(t + dt) = P(t) · exp(r dt − s), and the target of "
                           "\"Fit to price\"")),
        help_entry(
            RadioGroup2, QStringLiteral("Price form"),
            QStringLiteral("how each path's bond price curve is made (none chosen: discount back)"),
            {QStringLiteral("Price roll up: the price at time 0 grown along the path, "
                            "P(t + dt) = P(t) · exp(r dt − s)"),
             QStringLiteral("Discount back: the nominal at time 10 discounted along the path, "
                            "P(t − dt) = P(t) · exp(−(r − s) dt)")}),
        button_entry(Button4, QStringLiteral("calc mean"),
                     QStringLiteral("mean discounted price at time 0 of the stored paths, written "
                                    "under Mean and marked by an arrow in the price window")),
        button_entry(
            Button5, QStringLiteral("dBt shift"),
            QStringLiteral("recomputes every price curve with the shift λ, then the mean")),
        button_entry(Button6, QStringLiteral("Fit to price"),
                     QStringLiteral("searches for the λ at which the mean discounted price equals "
                                    "price")),
        help_entry(Edit8, QStringLiteral("λ"),
                   QStringLiteral("shift λ of the driving increments (market price of risk), any "
                                  "value, > 0 raises prices: each step is discounted at r − s, "
                                  "s = √dt · λ / σ")),
    };
}

TInterestRateForm::~TInterestRateForm() = default;

void TInterestRateForm::open_convergence() {
    convergence_->open();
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
    central_tendency.fill(0.02);
    tendency_grid = time_grid();
    set_control_help(*this, help_table());
    set_help_page(*this, QStringLiteral("interest.html"));
    declare_state();
    Clear1Click();
}

// Every box steps live. a, b, σ and r move the stored paths themselves (their random numbers
// kept), nominal, price and λ their price curves; the count only names the next run.
//
// A lesson keeps, beside the boxes, what they do not hold: the drawn central tendency, the
// stored paths, the price form, the mean under "Mean" and the buttons' states. The price form is
// set with the paths, without its click: the curves come with the paths, so the stored paths of
// the window the lesson replaces are not recomputed on the way. The tendency comes before the
// paths, which may follow it.
void TInterestRateForm::declare_state() {
    const auto paths = [this] { follow_parameters(); };
    WindowState state;
    state.choice(RadioGroup1, QStringLiteral("model"))
        .number(Edit1, QStringLiteral("a"), NumberRange::any(), paths)
        .number(Edit2, QStringLiteral("b"), NumberRange::any(), paths)
        .number(Edit5, QStringLiteral("r0"), NumberRange::any(), paths)
        .number(Edit3, QStringLiteral("sigma"), NumberRange::at_least(0), paths)
        .number(Edit4, QStringLiteral("n"), NumberRange::between(1, max_paths),
                [this] { Edit4Change(); })
        .number(Edit6, QStringLiteral("nominal"), NumberRange::positive(),
                [this] { follow_nominal(); })
        .number(Edit7, QStringLiteral("price"), NumberRange::positive(), [this] { follow_price(); })
        .number(Edit8, QStringLiteral("lambda"), NumberRange::any(), [this] { follow_shift(); })
        .data(QStringLiteral("price_form"),
              {[this] { return QJsonValue(RadioGroup2->item_index()); },
               [](const QJsonValue& v) {
                   const double x = v.toDouble(-2);
                   return v.isDouble() && (x == -1 || x == 0 || x == 1)
                              ? QString()
                              : QStringLiteral("an item number from -1 (none) to 1 is expected");
               },
               [this](const QJsonValue& v) {
                   Handler on_click = std::exchange(RadioGroup2->OnClick, nullptr);
                   RadioGroup2->set_item_index(v.toInt());
                   RadioGroup2->OnClick = std::move(on_click);
               }})
        .data(QStringLiteral("tendency"),
              {[this] { return save_tendency(); }, check_tendency,
               [this](const QJsonValue& v) { load_tendency(v); }, QJsonValue()})
        .data(QStringLiteral("paths"),
              {[this] { return save_paths(); }, check_paths,
               [this](const QJsonValue& v) { load_paths(v); }, QJsonArray()})
        .data(QStringLiteral("mean"),
              {[this] {
                   return Label8->caption() == QStringLiteral("Mean") || !PriceForm
                              ? QJsonValue()
                              : QJsonValue(PriceForm->average_price);
               },
               [](const QJsonValue& v) {
                   return v.isNull() || (v.isDouble() && std::isfinite(v.toDouble()))
                              ? QString()
                              : QStringLiteral("a number or null is expected");
               },
               [this](const QJsonValue& v) {
                   if (v.isNull()) {
                       Label8->set_caption(QStringLiteral("Mean"));
                       return;
                   }
                   if (PriceForm)
                       PriceForm->average_price = v.toDouble();
                   Label8->set_caption(float_to_fixed(v.toDouble(), 8, 6));
               },
               QJsonValue()})
        .data(QStringLiteral("buttons"),
              {[this] { return save_buttons(); }, check_buttons,
               [this](const QJsonValue& v) { load_buttons(v); }, QJsonObject()})
        // The window shows what was loaded: paths, tendency and theory line, and the price
        // window its curves.
        .after_load([this] {
            repaint_now();
            if (PriceForm && PriceForm->isVisible())
                PriceForm->repaint_now();
        });
    set_window_state(*this, std::move(state));
}

ColumnRange TInterestRateForm::path_columns() const {
    return clamp_columns(integerx(0), integerx(10));
}

TimeGrid TInterestRateForm::time_grid() const {
    return TimeGrid{frame_left, frame_right, view_left, view_right, path_columns()};
}

const RateRow& TInterestRateForm::tendency_on(const TimeGrid& grid) {
    if (tendency_grid.same_axis(grid))
        return central_tendency;
    resample_row(central_tendency, tendency_grid, grid, tendency_scratch_);
    return tendency_scratch_;
}

void TInterestRateForm::keep_followed_tendency() {
    std::set<std::uint32_t> followed;
    for (int k = 1; k <= sim_count(); ++k)
        if (uses_tendency(store_->model(k).model))
            followed.insert(store_->model(k).tendency_revision);
    std::erase_if(earlier_tendencies_,
                  [&](const auto& kept) { return !followed.contains(kept.first); });
    if (followed.contains(tendency_revision_))
        earlier_tendencies_[tendency_revision_] = TendencyDrawing{central_tendency, tendency_grid};
}

const RateRow& TInterestRateForm::tendency_of(std::uint32_t revision, const TimeGrid& grid) {
    const auto kept = earlier_tendencies_.find(revision);
    if (revision == tendency_revision_ || kept == earlier_tendencies_.end())
        return tendency_on(grid);
    if (kept->second.grid.same_axis(grid))
        return kept->second.levels;
    resample_row(kept->second.levels, kept->second.grid, grid, tendency_scratch_);
    return tendency_scratch_;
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
    for (int k = 1; k <= sim_count(); ++k) {
        const RateRow& row = store_->rates(k);
        const TimeGrid& grid = store_->grid(k);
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
        convergence_->source_changed();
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
    in.tendency_revision = tendency_revision_;
    in.dt = pixel_width();
    in.sums = &rate_sums_;
    theory_line().show(bond_theory_text(in, *store_));
}

// The pen starts on the tendency at column 0; with "Hull-white" the tendency is drawn from there
// over the window's width, each of its columns at the column of its time now.
void TInterestRateForm::draw_tendency() {
    Canvas& cv = canvas();
    const TimeGrid now = time_grid();
    const bool same = tendency_grid.same_axis(now);
    const auto x_of = [&](int c) { return same ? c : integerx(tendency_grid.time(c)); };
    cv.move_to(x_of(0), integery(central_tendency[0]));
    if (RadioGroup1->item_index() != 3)
        return;
    const int last = std::min(outer_width(), max_column);
    for (int c = 0; c <= max_column; ++c) {
        const int x = x_of(c);
        if (x > last)
            break;
        cv.line_to(x, integery(central_tendency[c]));
    }
}

CsvTable TInterestRateForm::numbers_table() const {
    if (sim_count() == 0)
        throw Exception("There are no numbers to save: no path has been simulated");
    return stored_paths_csv(*store_, StoredRow::Rates, time_grid());
}

PixelRows TInterestRateForm::pixel_rows() const {
    return PixelRows(view_top, view_bottom, frame_top, frame_bottom);
}

// A path and its price curve are written into the first free row and counted only once both
// are computed: a failure leaves the count, and so every mean and repaint, as it was.
void TInterestRateForm::one_sim() {
    if (sim_count() >= max_paths)
        throw Exception("At most 2000 paths are stored; press Clear to start again");
    const int k = sim_count() + 1;
    setcolor();
    RateParams p;
    p.r0 = str_to_float(Edit5->text());
    p.dt = pixel_width();
    p.a = str_to_float(Edit1->text());
    p.b = str_to_float(Edit2->text());
    p.sigma = str_to_float(Edit3->text());

    Canvas& cv = canvas();
    cv.pen.width = 1;
    const TimeGrid grid = time_grid();
    store_->grid(k) = grid;
    store_->model(k) = PathModel{selected_model(), p.r0, p.a, p.b, p.sigma, tendency_revision_};
    const PixelRows row_of = pixel_rows();
    PathPen pen(cv);
    store_->seed(k) = random_seed();
    simulate_rate_path(selected_model(), p, tendency_on(grid), grid.columns, store_->rates(k),
                       store_->normals(k), [&](int c, double r) { pen.point(c, row_of(r)); });
    store_->rates_written(k);
    pen.finish();
    calc_one_price_curve(k);
    store_->sim_count = k;
    PriceForm->draw_one(k);
    show_progress();
    const int n = str_to_int(Edit4->text());
    Button2->setEnabled(n + sim_count() < max_paths);
}

// A row keeps its own time grid: a curve recomputed after a change of width steps with the dt
// and over the columns its path was made with.
void TInterestRateForm::calc_one_price_curve(int k) {
    write_curve(k, curve_inputs());
}

// Read in the order lambda, sigma, then the price or the nominal, as the curves use them.
PriceSettings TInterestRateForm::curve_inputs() const {
    PriceSettings in;
    in.lambda = str_to_float(Edit8->text());
    in.sigma = str_to_float(Edit3->text());
    in.kind =
        RadioGroup2->item_index() == 0 ? PriceCurveKind::RollUp : PriceCurveKind::DiscountBack;
    in.start = in.kind == PriceCurveKind::RollUp ? str_to_float(Edit7->text())
                                                 : str_to_float(Edit6->text());
    return in;
}

namespace {
void copy_columns(const RateRow& from, ColumnRange range, RateRow& to) {
    if (range.first <= range.last)
        std::copy(from.begin() + range.first, from.begin() + range.last + 1,
                  to.begin() + range.first);
}
} // namespace

// A curve that fails part way (an overflow) leaves the one the row had, and its record.
void TInterestRateForm::write_curve(int k, const PriceSettings& in) {
    const TimeGrid& grid = store_->grid(k);
    price_curve(in, grid, store_->rates(k), replayed_prices_);
    copy_columns(replayed_prices_, grid.columns, store_->prices(k));
    store_->curve(k) = in;
}

// Each path keeps its model and its random numbers and takes the panel's r, a, b, σ and central
// tendency. A path is written back only once its rates and its price curve are both computed, so
// a value that some path cannot take (an overflow) stops the step with every path either
// followed or as it was, and its own record saying which; a step back brings them together
// again. Paths whose process the panel does not change are left as they are.
void TInterestRateForm::follow_parameters() {
    const double r0 = str_to_float(Edit5->text());
    const double a = str_to_float(Edit1->text());
    const double b = str_to_float(Edit2->text());
    const double sigma = str_to_float(Edit3->text());
    try {
        if (sim_count() > 0) {
            const PriceSettings curves = curve_inputs();
            for (int k = 1; k <= sim_count(); ++k) {
                const PathModel was = store_->model(k);
                const PathModel now{was.model, r0, a, b, sigma, tendency_revision_};
                if (same_process(was, now)) {
                    store_->model(k) = now;
                    continue;
                }
                const TimeGrid& grid = store_->grid(k);
                const RateParams p{r0, grid.dt(), a, b, sigma};
                replay_rate_path(now.model, p, tendency_on(grid), grid.columns, store_->normals(k),
                                 replayed_rates_);
                price_curve(curves, grid, replayed_rates_, replayed_prices_);
                copy_columns(replayed_rates_, grid.columns, store_->rates(k));
                copy_columns(replayed_prices_, grid.columns, store_->prices(k));
                store_->rates_written(k);
                store_->model(k) = now;
                store_->curve(k) = curves;
            }
        }
    } catch (...) {
        show_followed(true, true, true);
        throw;
    }
    show_followed(true, true, true);
}

// Each curve is written back whole once computed: a curve that fails (an overflow) keeps the
// one it had, and what was recomputed before it is shown.
void TInterestRateForm::recompute_curves(bool follow_mean) {
    try {
        if (sim_count() > 0) {
            const PriceSettings curves = curve_inputs();
            for (int k = 1; k <= sim_count(); ++k)
                write_curve(k, curves);
        }
    } catch (...) {
        show_followed(false, true, follow_mean);
        throw;
    }
    show_followed(false, true, follow_mean);
}

// A nominal discounts the curves back from time 10: rolled-up curves do not start from it, but
// the discounted mean under "Mean" does.
void TInterestRateForm::follow_nominal() {
    if (RadioGroup2->item_index() != 0)
        recompute_curves(true);
    else
        show_followed(false, false, true);
}

// The price is where rolled-up curves start; discounted ones and their mean do not read it.
void TInterestRateForm::follow_price() {
    if (RadioGroup2->item_index() == 0)
        recompute_curves(false);
}

void TInterestRateForm::follow_shift() {
    recompute_curves(true);
}

// After a step: the paths repainted when they moved, the price curves when shown, and, when the
// step changed the discounted prices, the mean under "Mean" if it is up: "calc mean" worked it
// out from discounted curves, so with those on show it is worked out again from them (its arrow
// drawn again); with rolled-up curves it cannot be, and the label goes back to "Mean" until
// "calc mean" is pressed. A hidden price window paints its curves when it is shown.
void TInterestRateForm::show_followed(bool paths_moved, bool curves_moved, bool follow_mean) {
    if (paths_moved)
        repaint_now();
    if (curves_moved && PriceForm->isVisible())
        PriceForm->repaint_now();
    if (!follow_mean || Label8->caption() == QStringLiteral("Mean"))
        return;
    if (RadioGroup2->item_index() == 1 && sim_count() > 0)
        PriceForm->draw_average();
    else
        Label8->set_caption(QStringLiteral("Mean"));
}

// Shows both windows' drawing at most every 20 ms: a run of simulations is seen growing, and
// the copying of whole pictures to the screen does not outweigh the simulations themselves.
void TInterestRateForm::show_progress() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_flush_ < std::chrono::milliseconds(20))
        return;
    flush_both();
}

// The next flush waits for 20 ms of simulation after this one has ended, however long the
// convergence window took to follow.
void TInterestRateForm::flush_both() {
    // The theory line follows the paths as they are added.
    show_theory();
    flush();
    PriceForm->flush();
    // The paths added so far, in the convergence window too.
    convergence_->source_changed();
    last_flush_ = std::chrono::steady_clock::now();
}

namespace {
// Shows what a run drew when it ends, also when it ends by an error.
struct FlushAtEnd {
    TInterestRateForm* form;
    ~FlushAtEnd() { form->flush_both(); }
};
} // namespace

void TInterestRateForm::Button1Click() {
    FlushAtEnd at_end{this};
    one_sim();
}

void TInterestRateForm::Button2Click() {
    FlushAtEnd at_end{this};
    const int n = str_to_int(Edit4->text());
    for (int i = 0; i < n; ++i)
        one_sim();
}

void TInterestRateForm::Edit4Change() {
    Button2->set_caption(Edit4->text() + QStringLiteral(" simulations"));
}

// The price window takes this window's left edge, width and time view, so both index the
// stored rows with the same pixel columns.
void TInterestRateForm::Button3Click() {
    PriceForm->set_position(outer_left(), PriceForm->outer_top());
    PriceForm->frame_left = frame_left;
    PriceForm->view_left = view_left;
    PriceForm->set_outer_width(outer_width());
    PriceForm->frame_right = frame_right;
    PriceForm->view_right = view_right;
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
    convergence_->source_changed();
}

void TInterestRateForm::RadioGroup2Click() {
    for (int k = 1; k <= sim_count(); ++k)
        calc_one_price_curve(k);
    PriceForm->repaint_now();
}

void TInterestRateForm::FormMouseDown(MouseButton button, ShiftState shift, int X, int Y) {
    if (SpeedButton1->down()) {
        // A stroke writes the columns of the plot as it is now: the tendency moves onto them.
        const TimeGrid now = time_grid();
        if (!tendency_grid.same_axis(now)) {
            keep_followed_tendency();
            resample_row(central_tendency, tendency_grid, now, tendency_scratch_);
            central_tendency = tendency_scratch_;
            tendency_grid = now;
            ++tendency_revision_;
        }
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
    keep_followed_tendency();
    draw_tendency_segment(central_tendency, last_draw_column, X, realy(Y));
    ++tendency_revision_;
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
    store_->sim_count = 0;
    repaint_now();
}

void TInterestRateForm::Button7Click() {
    store_->sim_count = 0;
    repaint_now();
    PriceForm->repaint_now();
}

void TInterestRateForm::Button4Click() {
    PriceForm->draw_average();
    // "dBt shift" and "Fit to price" end here: the theory line takes the shift they applied.
    show_theory();
    flush();
}

void TInterestRateForm::Button5Click() {
    for (int k = 1; k <= sim_count(); ++k)
        calc_one_price_curve(k);
    PriceForm->repaint_now();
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
            return PriceForm->average_price;
        },
        [this] { return str_to_float(Edit7->text()); });
    Edit8->set_text(float_to_fixed(x2, 8, 6));
    Button5Click();
}

void TInterestRateForm::fit_view() {
    fit_value_axis(*this, store(), false);
}
