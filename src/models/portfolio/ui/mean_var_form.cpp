#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/model/portfolio_session.h"

#include "models/portfolio/model/portfolio_csv.h"
#include "models/portfolio/model/portfolio_search.h"
#include "models/portfolio/ui/pie_form.h"
#include "models/portfolio/ui/portfolio_lesson_ui.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "platform/window_state.h"
#include "plot/export_ui.h"
#include "plot/theory_line.h"

#include <QApplication>
#include <QHelpEvent>
#include <QJsonObject>
#include <QToolTip>

#include <algorithm>
#include <cmath>

TMeanVarForm* MeanVarForm = nullptr;

TMeanVarForm::TMeanVarForm(PortfolioSession& session)
    : TAbstractForm(QStringLiteral("MeanVarForm"), 894, 594), session(session),
      trial_portfolio(1, 2, 3) {
    set_position(8, 8);
    TopPanel = new Panel(client(), 0, 0, client_width(), 73);
    align_top(TopPanel);
    QWidget* p = TopPanel;
    RadioGroup1 = new RadioGroup(p, 0, 0, 177, 73, QStringLiteral("Mode"),
                                 {QStringLiteral("Enter new asset"), QStringLiteral("Delete asset"),
                                  QStringLiteral("Move asset"), QStringLiteral("Select asset")},
                                 MoveAsset);
    CheckBox1 = new CheckBox(p, 192, 8, QStringLiteral("Risk free asset present"), 137);
    Label1 = new Label(p, 192, 32, QStringLiteral("Risk free rate"));
    Edit1 = new EditBox(p, 264, 24, 25, QStringLiteral("5"));
    Label2 = new Label(p, 296, 32, QStringLiteral("%"));
    Button1 = new PushButton(p, 328, 8, 97, 25, QStringLiteral("Random portfolio"));
    Button2 = new PushButton(p, 328, 40, 97, 25, QStringLiteral("Multiple portfolios"));
    SpinEdit1 = new SpinEdit(p, 432, 40, 65, 100, 1, 10000);
    Button3 = new PushButton(p, 432, 8, 97, 25, QStringLiteral("Clear portfolios"));
    Label3 = new Label(p, 552, 4, QStringLiteral("R"));
    SpinEdit2 = new SpinEdit(p, 568, 0, 65, 150);
    Label4 = new Label(p, 552, 28, QStringLiteral("G"));
    SpinEdit4 = new SpinEdit(p, 568, 24, 65, 150);
    Label5 = new Label(p, 552, 52, QStringLiteral("B"));
    SpinEdit3 = new SpinEdit(p, 568, 48, 65, 150);
    Button4 = new PushButton(p, 640, 0, 75, 25, QStringLiteral("Evolve 1"));
    Button5 = new PushButton(p, 640, 32, 75, 25, QStringLiteral("Evolve 2"));
    Timer1 = new Timer(this, 1, false);

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    Button4->OnClick = [this] { Button4Click(); };
    Button5->OnClick = [this] { Button5Click(); };
    // The frontier changes with the risk-free asset; its line follows at once.
    CheckBox1->OnClick = [this] { assets_changed(); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
    add_plot_export(*this, QStringLiteral("mean_variance"), [this] { return numbers_table(); });
    theory_line();
    client()->setToolTip(marks_legend() + QLatin1Char('\n') + client()->toolTip());
}

namespace {
// The name of the colour that palette_colour(k + 1) gives asset k, for the first seven; the
// later ones are mixtures without a short name.
QString asset_colour_name(int k) {
    static const char* const names[] = {"blue",    "green",  "red",  "cyan",
                                        "magenta", "yellow", "white"};
    return k >= 1 && k <= 7 ? QString::fromLatin1(names[k - 1]) : QString();
}

// Within this many pixels of a cross's centre the tooltip names it (an asset's cross reaches 3
// pixels out, a portfolio's 4).
constexpr int hover_reach = 6;
constexpr long long hover_reach2 = static_cast<long long>(hover_reach) * hover_reach;

QString percent_text(double value) {
    return float_to_fixed(value, 15, 2) + QStringLiteral(" %");
}
} // namespace

QString TMeanVarForm::marks_legend() {
    return QStringLiteral(
        "Small crosses: the assets, each in the colour of its position (1 blue, 2 green, 3 red,\n"
        "4 cyan, 5 magenta, 6 yellow, 7 white), as in the weights chart and the correlation "
        "table.\n"
        "Large crosses: the portfolios, in the R, G, B colour they were made in (grey at first).\n"
        "Rose curve: the long-only efficient frontier; the rose line at the top right says how\n"
        "near the nearest portfolio comes to it (Ctrl+T shows or hides both).\n"
        "Blue axes: standard deviation (%) across, expected return (%) up.");
}

QString TMeanVarForm::hover_text(int X, int Y) const {
    // Squared pixel distance, or beyond reach for a cross that is far off either way.
    auto dist2 = [X, Y](int px, int py) {
        const long long dx = static_cast<long long>(px) - X;
        const long long dy = static_cast<long long>(py) - Y;
        if (dx > hover_reach || dx < -hover_reach || dy > hover_reach || dy < -hover_reach)
            return hover_reach2 + 1;
        return dx * dx + dy * dy;
    };
    // The nearest cross within reach; portfolios are drawn over the assets, so a portfolio
    // wins a tie.
    int portfolio = 0;
    long long portfolio_d = hover_reach2 + 1;
    for (int i = 1; i <= portfolios.count(); ++i) {
        const Tportfolio& p = portfolios[i];
        const long long d = dist2(integerx(p.sd), integery(p.mean));
        if (d < portfolio_d) {
            portfolio_d = d;
            portfolio = i;
        }
    }
    int best = 0;
    long long best_d = portfolio_d;
    for (int k = 1; k <= assets.asset_count; ++k) {
        const long long d = dist2(integerx(assets.sd(k)), integery(assets.asset_mean[k]));
        if (d < best_d) {
            best_d = d;
            best = k;
        }
    }
    if (best == 0 && portfolio > 0) {
        const Tportfolio& p = portfolios[portfolio];
        return QStringLiteral("Portfolio ") + QString::number(portfolio) +
               QStringLiteral(": mean ") + percent_text(p.mean) + QStringLiteral(", sd ") +
               percent_text(p.sd);
    }
    if (best == 0)
        return {};
    const QString colour = asset_colour_name(best);
    return QStringLiteral("Asset ") + QString::number(best) +
           (colour.isEmpty() ? QString() : QStringLiteral(" (") + colour + QStringLiteral(")")) +
           QStringLiteral(": mean ") + percent_text(assets.asset_mean[best]) +
           QStringLiteral(", sd ") + percent_text(assets.sd(best));
}

bool TMeanVarForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString line = hover_text(help->pos().x(), help->pos().y());
        if (!line.isEmpty()) {
            QToolTip::showText(help->globalPos(), line + QLatin1Char('\n') + client()->toolTip(),
                               client());
            return true;
        }
    }
    return TAbstractForm::eventFilter(watched, event);
}

void TMeanVarForm::FormCreate() {
    TAbstractForm::FormCreate();
    frame_top = TopPanel->height() + 10;
    frame_bottom = client_height() - 20;
    frame_left = 10;
    frame_right = client_width() - 20;
    view_top = 20;
    view_bottom = -2;
    view_left = -2;
    view_right = 50;
    zoom_x = true;
    zoom_y = true;
    tick_spacing = 40;
    portfolios.clear();
    assets.asset_count = 0;
    set_control_help(*this, help_table());
    set_help_page(*this, QStringLiteral("mean_variance.html"));
    // A step of the rate repaints: the paint reads the box, moves the portfolios that hold the
    // risk-free asset and brings the frontier and the theory line to the new rate. The
    // portfolios' weights stay as they are: nothing is drawn at random.
    WindowState state;
    state.choice(RadioGroup1, QStringLiteral("mode"))
        .check(CheckBox1, QStringLiteral("risk_free"))
        .number(Edit1, QStringLiteral("r"), NumberRange::any(), [this] { repaint_now(); })
        .whole(SpinEdit1, QStringLiteral("count"))
        .whole(SpinEdit2, QStringLiteral("red"))
        .whole(SpinEdit4, QStringLiteral("green"))
        .whole(SpinEdit3, QStringLiteral("blue"));
    // The assets are kept number for number. A portfolio still as drawn is kept as its seed and
    // drawn again; one that "Evolve 2" moved, or one defined by hand, can be had again only
    // from its weights, which are kept.
    state
        .data(QStringLiteral("assets"),
              {[this] { return portfolio_lesson::save_assets(assets, used_positions()); },
               [](const QJsonValue& v) { return portfolio_lesson::assets_problem(v); },
               [this](const QJsonValue& v) { portfolio_lesson::load_assets(assets, v); },
               portfolio_lesson::no_assets()})
        .data(QStringLiteral("portfolios"),
              {[this] { return save_portfolios(); },
               [](const QJsonValue& v) { return portfolios_problem(v); },
               [this](const QJsonValue& v) { load_portfolios(v); }, no_portfolios()})
        .after_load([this] {
            // The portfolios' means and sds, as a repaint computes them: the weights chart and
            // "Save numbers" read them even while this window is hidden.
            if (portfolios.count() > 0)
                mean_var_cache.update(portfolios, assets, read_rate());
            if (isVisible())
                repaint_now();
        });
    set_window_state(*this, std::move(state));
}

int TMeanVarForm::used_positions() const {
    // A portfolio pairs weight i with the asset position i whether or not an asset is still
    // there: the positions that deleted assets left keep their means and covariances.
    int m = assets.asset_count;
    for (int i = 1; i <= portfolios.count(); ++i)
        m = std::max(m, portfolios[i].n_assets);
    if (PieForm && PieForm->shown_portfolio)
        m = std::max(m, PieForm->shown_portfolio->n_assets);
    return m;
}

QJsonValue TMeanVarForm::save_portfolios() const {
    std::vector<const Tportfolio*> list;
    list.reserve(static_cast<std::size_t>(portfolios.count()));
    for (int i = 1; i <= portfolios.count(); ++i)
        list.push_back(&portfolios[i]);
    return QJsonObject{{QStringLiteral("list"), portfolio_lesson::save_portfolios(list, false)},
                       {QStringLiteral("rate"), portfolio_lesson::number_text(risk_free_rate)},
                       {QStringLiteral("pruned_at"),
                        prune_rate_ ? portfolio_lesson::number_text(*prune_rate_) : QJsonValue()},
                       {QStringLiteral("evolving"), Timer1->enabled()}};
}

QJsonValue TMeanVarForm::no_portfolios() {
    return QJsonObject{{QStringLiteral("list"), portfolio_lesson::save_portfolios({}, false)},
                       {QStringLiteral("rate"), portfolio_lesson::number_text(0)},
                       {QStringLiteral("pruned_at"), QJsonValue()},
                       {QStringLiteral("evolving"), false}};
}

QString TMeanVarForm::portfolios_problem(const QJsonValue& value) {
    if (!value.isObject())
        return QStringLiteral("an object {list, rate, pruned_at, evolving} is expected");
    const QJsonObject o = value.toObject();
    if (QString p = portfolio_lesson::portfolios_problem(o.value(QLatin1String("list")), false);
        !p.isEmpty())
        return QStringLiteral("list: ") + p;
    double x = 0;
    if (!portfolio_lesson::number_of(o.value(QLatin1String("rate")), x) || !std::isfinite(x))
        return QStringLiteral("\"rate\" is not a finite number");
    const QJsonValue pruned = o.value(QLatin1String("pruned_at"));
    if (!pruned.isNull() && (!portfolio_lesson::number_of(pruned, x) || !std::isfinite(x)))
        return QStringLiteral("\"pruned_at\" is not null or a finite number");
    if (!o.value(QLatin1String("evolving")).isBool())
        return QStringLiteral("\"evolving\" is not true or false");
    return {};
}

void TMeanVarForm::load_portfolios(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    portfolios.assign(
        portfolio_lesson::load_portfolios(o.value(QLatin1String("list")).toObject(), false));
    portfolio_lesson::number_of(o.value(QLatin1String("rate")), risk_free_rate);
    const QJsonValue pruned = o.value(QLatin1String("pruned_at"));
    double at = 0;
    if (portfolio_lesson::number_of(pruned, at))
        prune_rate_ = at;
    else
        prune_rate_.reset();
    Timer1->set_enabled(o.value(QLatin1String("evolving")).toBool());
}

std::vector<ControlHelp> TMeanVarForm::help_table() {
    const auto colour_text = [](const char* channel) {
        return QStringLiteral("%1 of the crosses of the portfolios made from now on, 0 to 255: "
                              "colour = R + 256 G + 65536 B, so a value beyond 255 carries into "
                              "the next channel")
            .arg(QString::fromLatin1(channel));
    };
    std::vector<ControlHelp> t;
    t.push_back(
        {RadioGroup1,
         QStringLiteral("Mode"),
         QStringLiteral("what a press on the plane does; read at every press"),
         {QStringLiteral("a press adds an asset at the point: standard deviation σ across and "
                         "expected return μ up, both in percent; variance σ², no covariance with "
                         "the other assets; at most 100 assets"),
          QStringLiteral("a press removes the nearest asset; the assets after it move up one "
                         "position and take its colour; portfolios keep pairing weight i with "
                         "the asset at position i"),
          QStringLiteral("press near an asset and release where it should go: its mean and "
                         "standard deviation change, its covariances stay, so its "
                         "correlations change"),
          QStringLiteral("a press shows the nearest portfolio in the weights chart")},
         {},
         false});
    t.push_back({CheckBox1,
                 QStringLiteral("Risk free asset present"),
                 QStringLiteral("on: each new random portfolio puts a uniform random weight w₀ "
                                "in 0..1 on the risk-free asset, and the frontier may hold it "
                                "(0 ≤ w₀ ≤ 1, no borrowing); off: w₀ = 0"),
                 {},
                 {},
                 true});
    t.push_back({Edit1,
                 QStringLiteral("Risk free rate"),
                 QStringLiteral("rate r of the risk-free asset, percent, any number; it has no "
                                "variance: mean = w₀ r + Σ wᵢ μᵢ, variance = Σᵢ Σⱼ wᵢ wⱼ covᵢⱼ"),
                 {},
                 {},
                 true});
    t.push_back({SpinEdit1,
                 QStringLiteral("count"),
                 QStringLiteral("how many random portfolios \"Multiple portfolios\" makes, 1 to "
                                "10000"),
                 {},
                 {},
                 true});
    t.push_back({SpinEdit2, QStringLiteral("R"), colour_text("red"), {}, {}, false});
    t.push_back({SpinEdit4, QStringLiteral("G"), colour_text("green"), {}, {}, false});
    t.push_back({SpinEdit3, QStringLiteral("B"), colour_text("blue"), {}, {}, false});
    t.push_back({Button1,
                 QStringLiteral("Random portfolio"),
                 QStringLiteral("one portfolio with random weights over all the assets: w₀ as "
                                "above, then the rest 1 − w₀ split uniformly at random among the "
                                "assets; drawn at once and shown in the weights chart"),
                 {},
                 {},
                 false});
    t.push_back({Button2,
                 QStringLiteral("Multiple portfolios"),
                 QStringLiteral("count random portfolios at once; the weights chart keeps what "
                                "it shows"),
                 {},
                 {},
                 false});
    t.push_back({Button3,
                 QStringLiteral("Clear portfolios"),
                 QStringLiteral("removes every portfolio from the plane"),
                 {},
                 {},
                 false});
    t.push_back({Button4,
                 QStringLiteral("Evolve 1"),
                 QStringLiteral("removes every portfolio that another one beats on both counts: "
                                "a higher mean and a lower standard deviation"),
                 {},
                 {},
                 false});
    t.push_back({Button5,
                 QStringLiteral("Evolve 2"),
                 QStringLiteral("starts or stops a search: at every tick each portfolio tries "
                                "weights moved by at most ±0.0005 (the last asset takes the "
                                "rest) and keeps them when its mean rises and its standard "
                                "deviation falls"),
                 {},
                 {},
                 false});
    return t;
}

void TMeanVarForm::FormPaint() {
    theory_line().begin();
    draw_standard_axes();
    // Under the crosses, so that every asset and portfolio stays in sight.
    const bool theory = theory_line().shown();
    if (theory)
        frontier_curve.draw(*this, assets, CheckBox1->checked(), Edit1->text());
    for (int k = 1; k <= assets.asset_count; ++k)
        drawcross(palette_colour(k + 1), 3, assets.sd(k), assets.asset_mean[k]);
    draw_portfolios();
    if (theory)
        theory_line().show(stale_note() + frontier_curve.text(mean_var_cache.marks()));
}

void TMeanVarForm::draw_portfolios() {
    // With no portfolio the box is not read.
    const double rate = portfolios.count() > 0 ? read_rate() : risk_free_rate;
    try {
        mean_var_cache.update(portfolios, assets, rate);
    } catch (...) {
        // The portfolios before the one that failed are drawn, as drawing them one by one would.
        for (const PortfolioMark& m : mean_var_cache.marks())
            drawcross(m.colour, 4, m.sd, m.mean);
        throw;
    }
    portfolio_cloud.draw(*this, mean_var_cache.marks());
}

QString TMeanVarForm::stale_note() const {
    // "Evolve 1" kept the portfolios that no other beat at its rate. A portfolio's mean moves
    // with the rate by w0 dr, so at another rate two portfolios with different risk-free
    // weights may compare the other way, and the kept set may no longer be the undominated one.
    if (!prune_rate_ || *prune_rate_ == risk_free_rate || portfolios.count() == 0)
        return {};
    const double w0 = portfolios[1].weights[0];
    bool mixed = false;
    for (int i = 2; i <= portfolios.count() && !mixed; ++i)
        mixed = portfolios[i].weights[0] != w0;
    if (!mixed)
        return {};
    // First, where the line is never cut short; kept short, so that the line's own figures fit.
    return QStringLiteral("pruned at r = ") + theory_number(*prune_rate_) +
           QStringLiteral(" %, press Evolve 1 \u00b7 ");
}

namespace {
// Squared pixel distance, wide enough for pixels far off the screen.
long long distance2(int px, int py, int X, int Y) {
    const long long dx = px - X;
    const long long dy = py - Y;
    return dx * dx + dy * dy;
}
} // namespace

int TMeanVarForm::close_asset(int X, int Y) const {
    long long best = 10000000000LL;
    int result = 1;
    for (int k = 1; k <= assets.asset_count; ++k) {
        const long long d = distance2(integerx(assets.sd(k)), integery(assets.asset_mean[k]), X, Y);
        if (d < best) { // strictly: the lower position wins a tie
            best = d;
            result = k;
        }
    }
    return result;
}

int TMeanVarForm::close_portfolio(int X, int Y) const {
    long long best = 10000000000LL;
    int result = 1;
    for (int i = 1; i <= portfolios.count(); ++i) {
        const Tportfolio& p = portfolios[i];
        const long long d = distance2(integerx(p.sd), integery(p.mean), X, Y);
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

void TMeanVarForm::FormMouseDown(MouseButton, ShiftState, int X, int Y) {
    switch (RadioGroup1->item_index()) {
    case EnterAsset: {
        const double x = realx(X);
        const double y = realy(Y);
        assets.add_asset(x, y);
        // Drawn at the press, even left of the axis; a repaint puts it at |x|.
        drawcross(palette_colour(assets.asset_count + 1), 3, x, y);
        flush();
        assets_changed();
        break;
    }
    case DeleteAsset:
        if (assets.asset_count == 0)
            return;
        assets.delete_asset(close_asset(X, Y));
        repaint_now();
        break;
    case MoveAsset:
        // The asset jumps on release; nothing moves while the button is held.
        moving_asset = close_asset(X, Y);
        break;
    case SelectAsset:
        if (portfolios.count() == 0)
            return;
        if (PieForm) {
            PieForm->shown_portfolio = portfolios.ref(close_portfolio(X, Y));
            PieForm->repaint_now();
        }
        break;
    default:
        break;
    }
}

void TMeanVarForm::FormMouseUp(MouseButton, ShiftState, int X, int Y) {
    if (RadioGroup1->item_index() != MoveAsset || assets.asset_count == 0)
        return;
    if (moving_asset < 1 || moving_asset > assets.asset_count)
        return;
    const double x = realx(X);
    assets.move_asset(moving_asset, x, realy(Y));
    repaint_now();
}

// The risk-free row carries the rate the portfolios' means were last computed with.
CsvTable TMeanVarForm::numbers_table() const {
    if (asset_count() == 0 && portfolio_count() == 0)
        throw Exception("There are no numbers to save: no asset has been entered");
    return mean_variance_csv(assets, portfolios,
                             CheckBox1->checked() ? std::optional<double>(risk_free_rate)
                                                  : std::nullopt);
}

double TMeanVarForm::read_rate() {
    // The box is read at every calculation; a text already converted is not parsed again,
    // since a search step reads it once per portfolio. A text that fails to convert is never
    // remembered, so it fails every time.
    const QString text = Edit1->text();
    if (!rate_text_valid_ || text != rate_text_) {
        rate_value_ = str_to_float(text);
        rate_text_ = text;
        rate_text_valid_ = true;
    }
    risk_free_rate = rate_value_;
    return risk_free_rate;
}

void TMeanVarForm::calc_mean_var(Tportfolio& p) {
    ::calc_mean_var(p, assets, read_rate());
}

void TMeanVarForm::assets_changed() {
    if (theory_line().shown())
        repaint_now();
}

void TMeanVarForm::show_portfolio(Tportfolio& p) {
    calc_mean_var(p);
    drawcross(p.colour, 4, p.sd, p.mean);
}

std::shared_ptr<Tportfolio> TMeanVarForm::append_portfolio() {
    prune_rate_.reset(); // the list is no longer what "Evolve 1" left
    return portfolios.append(SpinEdit2->value(), SpinEdit4->value(), SpinEdit3->value());
}

void TMeanVarForm::new_random_portfolio() {
    std::shared_ptr<Tportfolio> p = append_portfolio();
    draw_random_portfolio(*p, assets.asset_count, CheckBox1->checked());
    show_portfolio(*p);
}

void TMeanVarForm::Button1Click() {
    new_random_portfolio();
    flush();
    if (PieForm) {
        PieForm->shown_portfolio = portfolios.ref(portfolios.count());
        PieForm->repaint_now();
    }
}

void TMeanVarForm::Button2Click() {
    const int v = SpinEdit1->value();
    if (v <= 0)
        return;
    try {
        for (int i = 0; i < v; ++i)
            new_random_portfolio();
    } catch (...) {
        flush(); // what was made before the error stays in view
        throw;
    }
    flush();
}

void TMeanVarForm::Button3Click() {
    portfolios.clear();
    prune_rate_.reset();
    repaint_now();
}

void TMeanVarForm::Button4Click() {
    for (int i = 1; i <= portfolios.count(); ++i)
        calc_mean_var(portfolios[i]);
    repaint_now();
    prune_dominated(portfolios);
    if (portfolios.count() > 0)
        prune_rate_ = risk_free_rate;
    repaint_now();
}

void TMeanVarForm::Button5Click() {
    Timer1->set_enabled(!Timer1->enabled());
}

void TMeanVarForm::Timer1Timer() {
    // While an error box is open (a bad "Risk free rate" fails every tick), the ticks that its
    // modal loop delivers are skipped, so boxes never pile up on one another.
    if (QApplication::activeModalWidget() != nullptr)
        return;
    evolve2_step(portfolios, trial_portfolio, [this](Tportfolio& q) { calc_mean_var(q); });
    repaint_now();
}
