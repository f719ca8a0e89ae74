#include "models/portfolio/ui/mean_var_form.h"

#include "models/portfolio/model/portfolio_csv.h"
#include "models/portfolio/ui/pie_form.h"
#include "models/portfolio/ui/portfolio_help_ui.h"
#include "models/portfolio/ui/portfolio_window_state_ui.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "platform/window_state.h"
#include "plot/export_ui.h"
#include "plot/theory_line.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

TMeanVarForm* MeanVarForm = nullptr;

TMeanVarForm::TMeanVarForm(PortfolioSession& session)
    : TAbstractForm(QStringLiteral("MeanVarForm"), 894, 594), session(session) {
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
    // New portfolios take the colour of the R, G, B boxes, wherever they are made.
    const auto colour_changed = [this] {
        this->session.set_new_colour(SpinEdit2->value(), SpinEdit4->value(), SpinEdit3->value());
    };
    colour_changed();
    for (SpinEdit* channel : {SpinEdit2, SpinEdit4, SpinEdit3})
        channel->OnChange = colour_changed;
    // The session reads the rate from the box when it computes, and this window hears of what
    // the other windows change.
    session.set_rate_source([this] { return read_rate(); });
    session.set_listener([this](const PortfolioSession::Changes& c) { follow(c); });
    add_plot_export(*this, QStringLiteral("mean_variance"), [this] { return numbers_table(); });
    theory_line();
    client()->setToolTip(marks_legend() + QLatin1Char('\n') + client()->toolTip());
}

TMeanVarForm::~TMeanVarForm() {
    session.set_rate_source({});
    session.set_listener({});
}

int TMeanVarForm::asset_count() const {
    return session.asset_count();
}

int TMeanVarForm::portfolio_count() const {
    return session.portfolio_count();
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
    const AssetTable& assets = session.assets();
    const PortfolioList& portfolios = session.portfolios();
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
    set_control_help(*this, mean_var_help(*this));
    set_help_page(*this, QStringLiteral("mean_variance.html"));
    set_window_state(*this, mean_var_window_state(*this));
}

void TMeanVarForm::FormPaint() {
    theory_line().begin();
    draw_standard_axes();
    // Under the crosses, so that every asset and portfolio stays in sight.
    const bool theory = theory_line().shown();
    const AssetTable& assets = session.assets();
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
    const double rate =
        session.portfolio_count() > 0 ? session.read_rate() : session.risk_free_rate();
    try {
        mean_var_cache.update(session.portfolios(), session.assets(), rate);
    } catch (...) {
        // The portfolios before the one that failed are drawn, as drawing them one by one would.
        for (const PortfolioMark& m : mean_var_cache.marks())
            drawcross(m.colour, 4, m.sd, m.mean);
        throw;
    }
    portfolio_cloud.draw(*this, mean_var_cache.marks());
}

QString TMeanVarForm::stale_note() const {
    // "Evolve 1" kept the portfolios that no other beat at its rate; at another rate the kept
    // set may no longer be the undominated one.
    const std::optional<double> pruned = session.stale_pruning();
    if (!pruned)
        return {};
    // First, where the line is never cut short; kept short, so that the line's own figures fit.
    return QStringLiteral("pruned at r = ") + theory_number(*pruned) +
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
    const AssetTable& assets = session.assets();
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
    const PortfolioList& portfolios = session.portfolios();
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
        session.add_asset(x, y);
        // Drawn at the press, even left of the axis; a repaint puts it at |x|.
        drawcross(palette_colour(session.asset_count() + 1), 3, x, y);
        flush();
        assets_changed();
        break;
    }
    case DeleteAsset:
        if (session.asset_count() == 0)
            return;
        session.delete_asset(close_asset(X, Y));
        repaint_now();
        break;
    case MoveAsset:
        // The asset jumps on release; nothing moves while the button is held.
        moving_asset = close_asset(X, Y);
        break;
    case SelectAsset:
        if (session.portfolio_count() == 0)
            return;
        session.select_portfolio(close_portfolio(X, Y));
        if (PieForm)
            PieForm->repaint_now();
        break;
    default:
        break;
    }
}

void TMeanVarForm::FormMouseUp(MouseButton, ShiftState, int X, int Y) {
    if (RadioGroup1->item_index() != MoveAsset)
        return;
    const double x = realx(X);
    if (session.move_asset(moving_asset, x, realy(Y)).assets)
        repaint_now();
}

// The risk-free row carries the rate the portfolios' means were last computed with.
CsvTable TMeanVarForm::numbers_table() const {
    if (asset_count() == 0 && portfolio_count() == 0)
        throw Exception("There are no numbers to save: no asset has been entered");
    return mean_variance_csv(session.assets(), session.portfolios(),
                             CheckBox1->checked() ? std::optional<double>(session.risk_free_rate())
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
    return rate_value_;
}

void TMeanVarForm::assets_changed() {
    if (theory_line().shown())
        repaint_now();
}

void TMeanVarForm::follow(const PortfolioSession::Changes& changes) {
    if (changes.defined && session.shown()) {
        draw_portfolio(*session.shown());
        flush();
    }
    if (changes.assets || changes.correlations)
        assets_changed();
}

void TMeanVarForm::draw_portfolio(const Tportfolio& p) {
    drawcross(p.colour, 4, p.sd, p.mean);
}

void TMeanVarForm::Button1Click() {
    session.add_random_portfolio(CheckBox1->checked());
    draw_portfolio(session.portfolios()[session.portfolio_count()]);
    flush();
    session.select_portfolio(session.portfolio_count());
    if (PieForm)
        PieForm->repaint_now();
}

void TMeanVarForm::Button2Click() {
    const int v = SpinEdit1->value();
    if (v <= 0)
        return;
    try {
        session.add_random_portfolios(v, CheckBox1->checked(),
                                      [this](const Tportfolio& p) { draw_portfolio(p); });
    } catch (...) {
        flush(); // what was made before the error stays in view
        throw;
    }
    flush();
}

void TMeanVarForm::Button3Click() {
    session.clear_portfolios();
    repaint_now();
}

void TMeanVarForm::Button4Click() {
    session.compute_portfolios();
    repaint_now();
    session.prune_dominated();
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
    session.evolve_step();
    repaint_now();
}
