#include "models/portfolio/ui/pie_form.h"
#include "models/portfolio/model/portfolio_session.h"

#include "models/portfolio/model/portfolio.h"
#include "models/portfolio/model/portfolio_csv.h"
#include "models/portfolio/model/weights_chart.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/portfolio_lesson_ui.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "numeric/fp_checks.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "platform/window_state.h"
#include "plot/export_ui.h"

#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QToolTip>

#include <algorithm>
#include <cmath>

TPieForm* PieForm = nullptr;

namespace {
const int risk_free_edge = rgb(100, 100, 100);
const int risk_free_fill = rgb(70, 70, 70);
// The legend names the grey block in a lighter grey, readable on black.
const int risk_free_text = rgb(160, 160, 160);
// The legend starts a little right of the chart's left edge and keeps this gap between names.
const int legend_left = 24;
const int legend_gap = 12;

// A share as a percentage with two decimals, in the user's number format.
QString percent(extended share) {
    return float_to_fixed(share * 100, 15, 2) + QStringLiteral(" %");
}
} // namespace

TPieForm::TPieForm(PortfolioSession& session)
    : Form(QStringLiteral("PieForm"), 483, 431), session(session) {
    set_color(0);
    set_position(910, 8);
    TopPanel = new Panel(client(), 0, 0, client_width(), 41);
    align_top(TopPanel);
    QWidget* p = TopPanel;
    Label1 = new Label(p, 8, 0, QStringLiteral("Risk free asset %"));
    SpinEdit1 = new SpinEdit(p, 96, 0, 49, 0);
    Button1 = new PushButton(p, 160, 0, 105, 25, QStringLiteral("User defn portfolio"));
    Label3 = new Label(p, 272, 4, QStringLiteral("Label3"));
    Label2 = new Label(p, 320, 4, QStringLiteral("Label2"));
    Button1->OnClick = [this] { Button1Click(); };
    add_plot_export(*this, QStringLiteral("portfolio_weights"), [this] { return numbers_table(); });
    QWidget* chart = client();
    chart->setToolTip(QStringLiteral("Grey block: the risk-free asset, as wide as its weight.\n"
                                     "Coloured bands: the assets, asset 1 at the top, each as "
                                     "high as its share of the risky part.\n"
                                     "Rest the mouse on a part for its weight.\n") +
                      chart->toolTip());
    chart->installEventFilter(this);
}

void TPieForm::FormCreate() {
    set_control_help(*this, help_table());
    set_help_page(*this, QStringLiteral("weights.html"));
    // The share is read when "User defn portfolio" starts a portfolio; a change of it redraws
    // nothing.
    WindowState state;
    state.whole(SpinEdit1, QStringLiteral("risk_free_percent"))
        .data(QStringLiteral("shown"),
              {[this] { return save_shown(); },
               [](const QJsonValue& v) { return shown_problem(v); },
               [this](const QJsonValue& v) { load_shown(v); }, nothing_shown()})
        .after_load([this] {
            if (isVisible())
                repaint_now();
        });
    set_window_state(*this, std::move(state));
}

namespace {
// The two labels hold "Asset k" and a share; anything longer is not theirs.
constexpr int longest_caption = 100;
} // namespace

QJsonValue TPieForm::save_shown() const {
    // The portfolio shown is the list's own when it is still there, so that the two windows go
    // on sharing it; one that left the list (cleared, pruned) is kept whole.
    QJsonValue portfolio;
    if (shown_portfolio) {
        int index = 0;
        if (MeanVarForm)
            for (int i = 1; i <= MeanVarForm->portfolio_count() && index == 0; ++i)
                if (MeanVarForm->portfolios.ref(i) == shown_portfolio)
                    index = i;
        portfolio =
            index > 0
                ? QJsonValue(index)
                : QJsonValue(portfolio_lesson::save_portfolios({shown_portfolio.get()}, true));
    }
    return QJsonObject{
        {QStringLiteral("portfolio"), portfolio},
        {QStringLiteral("defining"), !Button1->isEnabled()},
        {QStringLiteral("asset"), entry_asset},
        {QStringLiteral("fraction"), portfolio_lesson::number_text(entry_fraction)},
        {QStringLiteral("labels"), QJsonArray{Label3->caption(), Label2->caption()}}};
}

QJsonValue TPieForm::nothing_shown() {
    return QJsonObject{
        {QStringLiteral("portfolio"), QJsonValue()},
        {QStringLiteral("defining"), false},
        {QStringLiteral("asset"), 0},
        {QStringLiteral("fraction"), portfolio_lesson::number_text(0)},
        {QStringLiteral("labels"), QJsonArray{QStringLiteral("Label3"), QStringLiteral("Label2")}}};
}

QString TPieForm::shown_problem(const QJsonValue& value) {
    if (!value.isObject())
        return QStringLiteral(
            "an object {portfolio, defining, asset, fraction, labels} is expected");
    const QJsonObject o = value.toObject();
    const QJsonValue portfolio = o.value(QLatin1String("portfolio"));
    if (portfolio.isObject()) {
        if (QString p = portfolio_lesson::portfolios_problem(portfolio, true); !p.isEmpty())
            return QStringLiteral("portfolio: ") + p;
        if (portfolio.toObject().value(QLatin1String("count")).toInt() != 1)
            return QStringLiteral("portfolio: one portfolio is expected");
    } else if (!portfolio.isNull()) {
        const double i = portfolio.toDouble(0);
        if (!portfolio.isDouble() || i != std::floor(i) || i < 1 ||
            i > PortfolioList::max_portfolios)
            return QStringLiteral("\"portfolio\" is not null, a position from 1 to 60000 or a "
                                  "portfolio");
    }
    if (!o.value(QLatin1String("defining")).isBool())
        return QStringLiteral("\"defining\" is not true or false");
    const QJsonValue asset = o.value(QLatin1String("asset"));
    const double a = asset.toDouble(-1);
    if (!asset.isDouble() || a != std::floor(a) || a < 0 || a > AssetTable::max_assets)
        return QStringLiteral("\"asset\" is not a whole number from 0 to 100");
    // A definition under way places the boundary below asset 1 first, into a portfolio shown.
    if (o.value(QLatin1String("defining")).toBool() && (a < 1 || portfolio.isNull()))
        return QStringLiteral("a definition under way has no portfolio or no asset from 1");
    double f = 0;
    if (!portfolio_lesson::number_of(o.value(QLatin1String("fraction")), f) ||
        !(std::fabs(f) <= 1e6))
        return QStringLiteral("\"fraction\" is not a number within ±1e6");
    const QJsonArray labels = o.value(QLatin1String("labels")).toArray();
    if (!o.value(QLatin1String("labels")).isArray() || labels.size() != 2 ||
        !labels[0].isString() || !labels[1].isString() ||
        labels[0].toString().size() > longest_caption ||
        labels[1].toString().size() > longest_caption)
        return QStringLiteral("\"labels\" is not two texts of at most 100 characters");
    return {};
}

void TPieForm::load_shown(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    const QJsonValue portfolio = o.value(QLatin1String("portfolio"));
    shown_portfolio.reset();
    if (portfolio.isObject()) {
        shown_portfolio = portfolio_lesson::load_portfolios(portfolio.toObject(), true).front();
    } else if (portfolio.isDouble() && MeanVarForm) {
        // The list is the mean-variance window's, loaded before this window.
        const int i = portfolio.toInt();
        if (i <= MeanVarForm->portfolio_count())
            shown_portfolio = MeanVarForm->portfolios.ref(i);
    }
    // A position the list does not reach shows nothing, and nothing is then being defined.
    Button1->setEnabled(!o.value(QLatin1String("defining")).toBool() || !shown_portfolio);
    entry_asset = o.value(QLatin1String("asset")).toInt();
    portfolio_lesson::number_of(o.value(QLatin1String("fraction")), entry_fraction);
    const QJsonArray labels = o.value(QLatin1String("labels")).toArray();
    Label3->set_caption(labels[0].toString());
    Label2->set_caption(labels[1].toString());
}

std::vector<ControlHelp> TPieForm::help_table() {
    std::vector<ControlHelp> table;
    table.push_back({SpinEdit1,
                     QStringLiteral("Risk free asset %"),
                     QStringLiteral("weight of the risk-free asset in the next portfolio you "
                                    "define, in percent: w₀ = value / 100, and the assets share "
                                    "1 − w₀. 0 to 100 splits without borrowing; below 0 borrows "
                                    "at the risk-free rate, above 100 sells the assets short"),
                     {},
                     {},
                     true});
    table.push_back({Button1,
                     QStringLiteral("User defn portfolio"),
                     QStringLiteral("starts a portfolio of your own over the current assets: "
                                    "click the chart n − 1 times from the top down to place the "
                                    "boundaries between the assets' bands; the last asset takes "
                                    "the rest, and the portfolio joins the mean-variance plane"),
                     {},
                     {},
                     false});
    return table;
}

CsvTable TPieForm::numbers_table() const {
    if (!shown_portfolio || MeanVarForm == nullptr)
        throw Exception("There are no numbers to save: no portfolio is shown");
    return portfolio_weights_csv(*shown_portfolio, MeanVarForm->assets,
                                 MeanVarForm->risk_free_rate);
}

void TPieForm::FormPaint() {
    legend_.clear();
    if (!shown_portfolio)
        return;
    const WeightsChart chart(*shown_portfolio, client_width(), client_height(), TopPanel->height());
    Canvas& c = canvas();
    c.brush.style = BrushStyle::Solid;
    c.pen.width = 1;
    c.pen.color = risk_free_edge;
    c.brush.color = risk_free_fill;
    const ChartRect& block = chart.risk_free_block();
    c.rectangle(block.left, block.top, block.right, block.bottom);
    for (std::size_t k = 0; k < chart.bands().size(); ++k) {
        const ChartRect& band = chart.bands()[k];
        const int colour = palette_colour(static_cast<int>(k) + 2);
        c.pen.color = colour;
        c.brush.color = colour;
        c.rectangle(band.left, band.top, band.right, band.bottom);
    }
    draw_legend(chart);
}

void TPieForm::draw_legend(const WeightsChart& chart) {
    Canvas& c = canvas();
    const int P = TopPanel->height();
    const int n = static_cast<int>(chart.bands().size());
    std::vector<LegendEntry> full;
    const bool has_block = chart.risk_free_block().left != chart.risk_free_block().right;
    if (has_block)
        full.push_back({QStringLiteral("Risk free"), risk_free_text, {}});
    for (int k = 1; k <= n; ++k)
        full.push_back({QStringLiteral("Asset ") + QString::number(k), palette_colour(k + 1), {}});
    if (full.empty())
        return;
    const int h = c.text_height(QStringLiteral("Asset"));
    const int y = P + std::max(0, (20 - h) / 2);
    const int right = client_width() - 20;
    auto width_of = [&](const std::vector<LegendEntry>& entries) {
        int w = 0;
        for (const LegendEntry& e : entries)
            w += c.text_width(e.text) + legend_gap;
        return w - legend_gap;
    };
    std::vector<LegendEntry> entries = std::move(full);
    if (legend_left + width_of(entries) > right) {
        // Too many for whole names: "Assets" once, then the numbers alone in their colours,
        // and when even those do not fit, as many as do, an ellipsis and the last one.
        std::vector<LegendEntry> brief;
        if (has_block)
            brief.push_back(entries.front());
        brief.push_back({QStringLiteral("Assets"), risk_free_text, {}});
        std::vector<LegendEntry> numbers;
        for (int k = 1; k <= n; ++k)
            numbers.push_back({QString::number(k), palette_colour(k + 1), {}});
        std::vector<LegendEntry> all = brief;
        all.insert(all.end(), numbers.begin(), numbers.end());
        if (legend_left + width_of(all) <= right || n < 2) {
            entries = std::move(all);
        } else {
            const LegendEntry ellipsis{QStringLiteral("…"), risk_free_text, {}};
            const LegendEntry last = numbers.back();
            int x = legend_left + width_of(brief) + legend_gap;
            const int tail = c.text_width(ellipsis.text) + legend_gap + c.text_width(last.text);
            entries = brief;
            for (int k = 0; k + 1 < n; ++k) {
                const int w = c.text_width(numbers[static_cast<std::size_t>(k)].text);
                if (x + w + legend_gap + tail > right)
                    break;
                entries.push_back(numbers[static_cast<std::size_t>(k)]);
                x += w + legend_gap;
            }
            entries.push_back(ellipsis);
            entries.push_back(last);
        }
    }
    c.brush.style = BrushStyle::Clear;
    const bool bold = c.font.bold;
    c.font.bold = false;
    int x = legend_left;
    for (LegendEntry& e : entries) {
        const int w = c.text_width(e.text);
        c.font.color = e.colour;
        c.text_out(x, y, e.text);
        e.box = QRect(x, y, w, h);
        x += w + legend_gap;
    }
    c.font.bold = bold;
    c.brush.style = BrushStyle::Solid;
    legend_ = std::move(entries);
}

QString TPieForm::hover_text(int X, int Y) const {
    if (!shown_portfolio)
        return {};
    const Tportfolio& p = *shown_portfolio;
    const WeightsChart chart(p, client_width(), client_height(), TopPanel->height());
    const int part = chart.part_at(X, Y);
    if (part < 0)
        return {};
    if (part == 0)
        return QStringLiteral("Risk free asset: weight ") + percent(p.weights[0]);
    QString text = QStringLiteral("Asset ") + QString::number(part) + QStringLiteral(": weight ") +
                   percent(p.weights[part]);
    // The band's height is the asset's share of the risky part w_i / (1 - w0).
    if (p.weights[0] != 0)
        text += QStringLiteral(" (") +
                percent(p.weights[part] / (1 - static_cast<extended>(p.weights[0]))) +
                QStringLiteral(" of the risky part)");
    return text;
}

bool TPieForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = hover_text(help->pos().x(), help->pos().y());
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text + QLatin1Char('\n') + client()->toolTip(),
                               client());
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

double TPieForm::height_fraction(int Y) const {
    const int P = TopPanel->height();
    return static_cast<double>(
        checked_div(static_cast<extended>(Y - (P + 20)), client_height() - P - 40));
}

void TPieForm::Button1Click() {
    if (!MeanVarForm)
        return;
    // The new portfolio starts all risk-free share and zero risky weights.
    std::shared_ptr<Tportfolio> p = MeanVarForm->append_portfolio();
    shown_portfolio = p;
    p->n_assets = MeanVarForm->asset_count();
    p->weights[0] = SpinEdit1->value() / 100.0;
    if (p->n_assets < 2) {
        // No boundary to place: the one asset, if any, takes the rest at once.
        if (p->n_assets == 1)
            p->weights[1] = static_cast<double>(1 - static_cast<extended>(p->weights[0]));
        finish_definition();
        return;
    }
    repaint_now();
    Button1->setEnabled(false);
    entry_asset = 1;
    entry_fraction = 0;
}

void TPieForm::FormMouseMove(ShiftState, int, int Y) {
    if (Button1->isEnabled())
        return;
    const double f = height_fraction(Y);
    Label3->set_caption(QStringLiteral("Asset ") + QString::number(entry_asset));
    Label2->set_caption(float_to_fixed((static_cast<extended>(f) - entry_fraction) * 100, 15, 2));
}

void TPieForm::FormMouseDown(MouseButton, ShiftState, int, int Y) {
    if (Button1->isEnabled() || !shown_portfolio)
        return;
    Tportfolio& p = *shown_portfolio;
    const int n = p.n_assets;
    const double f = height_fraction(Y);
    const extended risky = 1 - static_cast<extended>(p.weights[0]);
    // The portfolio may have been swapped for one over fewer assets during the definition:
    // never write beyond its weights.
    if (entry_asset <= n)
        p.weights[entry_asset] =
            static_cast<double>((static_cast<extended>(f) - entry_fraction) * risky);
    entry_fraction = f;
    ++entry_asset;
    if (entry_asset <= n - 1) {
        Label3->set_caption(QStringLiteral("Asset ") + QString::number(entry_asset));
        Label2->set_caption(QStringLiteral("0.00"));
        repaint_now();
        return;
    }
    // The last asset takes the rest; the shares telescope to 1 - w0.
    if (entry_asset == n)
        p.weights[n] = static_cast<double>((1 - static_cast<extended>(f)) * risky);
    finish_definition();
}

void TPieForm::finish_definition() {
    Label3->set_caption(QString());
    Label2->set_caption(QString());
    Button1->setEnabled(true);
    MeanVarForm->show_portfolio(*shown_portfolio);
    MeanVarForm->flush();
    repaint_now();
}
