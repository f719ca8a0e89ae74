/*
 * Paints the session's shown portfolio as a grey block, coloured bands and a legend line, answers
 * tooltips with the weight under the mouse, and runs the entry of a user-defined portfolio.
 * Painting and hovering each build a WeightsChart from the same portfolio and client measurements,
 * so the tooltip agrees with the picture. An entry begins in Button1Click, takes a boundary with
 * each press in FormMouseDown and ends in finish_definition. Its progress is kept in the session,
 * and the window asks defining() before it reacts to the mouse.
 */
#include "models/portfolio/ui/pie_form.h"

#include "models/portfolio/model/portfolio_csv.h"
#include "models/portfolio/model/portfolio_session.h"
#include "models/portfolio/model/weights_chart.h"
#include "models/portfolio/ui/portfolio_help_ui.h"
#include "models/portfolio/ui/portfolio_window_state_ui.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "numeric/fp_checks.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "plot/export_ui.h"

#include <QHelpEvent>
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
    // The new lines go in front of the tooltip the client area already has. Reading the old text
    // inside the call keeps it; setting the new lines alone would drop it.
    chart->setToolTip(QStringLiteral("Grey block: the risk-free asset, as wide as its weight.\n"
                                     "Coloured bands: the assets, asset 1 at the top, each as "
                                     "high as its share of the risky part.\n"
                                     "Rest the mouse on a part for its weight.\n") +
                      chart->toolTip());
    // Tooltip events arrive at the client widget, so the form has to filter that widget to replace
    // the fixed text with one for the part under the mouse.
    chart->installEventFilter(this);
}

void TPieForm::FormCreate() {
    set_control_help(*this, pie_help(*this));
    set_help_page(*this, QStringLiteral("weights.html"));
    set_window_state(*this, pie_window_state(*this));
}

CsvTable TPieForm::numbers_table() const {
    if (!session.shown())
        throw Exception("There are no numbers to save: no portfolio is shown");
    return portfolio_weights_csv(*session.shown(), session.assets(), session.risk_free_rate());
}

// The legend is emptied before the early return, so legend() does not go on listing names from an
// earlier paint once no portfolio is shown.
void TPieForm::FormPaint() {
    legend_.clear();
    if (!session.shown())
        return;
    const WeightsChart chart(*session.shown(), client_width(), client_height(), TopPanel->height());
    Canvas& c = canvas();
    c.brush.style = BrushStyle::Solid;
    c.pen.width = 1;
    c.pen.color = risk_free_edge;
    c.brush.color = risk_free_fill;
    const ChartRect& block = chart.risk_free_block();
    c.rectangle(block.left, block.top, block.right, block.bottom);
    for (std::size_t k = 0; k < chart.bands().size(); ++k) {
        const ChartRect& band = chart.bands()[k];
        // Bands count from 0 and assets from 1, so asset k + 1 takes palette entry k + 2: asset 1
        // gets entry 2. draw_legend counts from 1 and uses k + 1, which must stay the same entry
        // or names and bands would differ in colour.
        const int colour = palette_colour(static_cast<int>(k) + 2);
        c.pen.color = colour;
        c.brush.color = colour;
        c.rectangle(band.left, band.top, band.right, band.bottom);
    }
    draw_legend(chart);
}

// Tries the full names first, then the brief form with bare numbers, then the brief form cut
// short, and draws whichever list was settled on. Boxes are filled in while drawing, so the list
// is stored in legend_ at the very end.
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
    // Centres the line in the 20 pixels between the panel and the chart: a text 14 high starts 3
    // below the panel. A text taller than 20 starts at the panel's edge instead of under it.
    const int y = P + std::max(0, (20 - h) / 2);
    const int right = client_width() - 20;
    // Each entry adds its text and a gap, and the gap after the last is taken off: widths 50 and
    // 40 give 102. An empty list would give a negative width; the callers below pass at least one
    // entry.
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
        // With fewer than two numbers there is nothing to leave out, so the list is accepted even
        // when too wide. This also keeps numbers.back() below from being called on an empty list.
        if (legend_left + width_of(all) <= right || n < 2) {
            entries = std::move(all);
        } else {
            const LegendEntry ellipsis{QStringLiteral("…"), risk_free_text, {}};
            const LegendEntry last = numbers.back();
            int x = legend_left + width_of(brief) + legend_gap;
            const int tail = c.text_width(ellipsis.text) + legend_gap + c.text_width(last.text);
            entries = brief;
            // The last number is left out of the loop because it is appended after the ellipsis.
            // Each step keeps room for that tail: with right = 400, x = 340, a number 14 wide and
            // a tail of 36, 340 + 14 + 12 + 36 = 402, so the loop stops. Since the whole list did
            // not fit, at least one number is always dropped.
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

// Part 0 is the risk-free block and part k is asset k, so a part number indexes the weights
// directly; a negative part is off the chart.
QString TPieForm::hover_text(int X, int Y) const {
    if (!session.shown())
        return {};
    const Tportfolio& p = *session.shown();
    const WeightsChart chart(p, client_width(), client_height(), TopPanel->height());
    const int part = chart.part_at(X, Y);
    if (part < 0)
        return {};
    if (part == 0)
        return QStringLiteral("Risk free asset: weight ") + percent(p.weights[0]);
    // With a risk-free weight of 0.2 and an asset weight of 0.24 the share is 0.24 / 0.8, shown as
    // 30.00 %. Without a risk-free weight both figures would be equal, so just the first is given.
    QString text = QStringLiteral("Asset ") + QString::number(part) + QStringLiteral(": weight ") +
                   percent(p.weights[part]);
    // The band's height is the asset's share of the risky part w_i / (1 - w0).
    if (p.weights[0] != 0)
        text += QStringLiteral(" (") +
                percent(p.weights[part] / (1 - static_cast<extended>(p.weights[0]))) +
                QStringLiteral(" of the risky part)");
    return text;
}

// Returning true ends the handling of the event, so the widget does not show its plain tooltip
// over this one. Off the chart, and for other events, the base class decides.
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

// Maps a client row to 0 at the top of the bands and 1 at the bottom. With a panel of 41 and a
// client height of 431, row 236 gives (236 - 61) / 350 = 0.5. Rows outside the band area are not
// clamped here and give values below 0 or above 1.
double TPieForm::height_fraction(int Y) const {
    const int P = TopPanel->height();
    return static_cast<double>(
        checked_div(static_cast<extended>(Y - (P + 20)), client_height() - P - 40));
}

void TPieForm::Button1Click() {
    session.start_definition(SpinEdit1->value() / 100.0);
    // The return matters: finish_definition has just enabled the button, and running on would
    // disable it with no entry left to enable it again.
    if (!session.defining()) {
        // No boundary to place: complete already.
        finish_definition();
        return;
    }
    repaint_now();
    Button1->setEnabled(false);
}

void TPieForm::FormMouseMove(ShiftState, int, int Y) {
    if (!session.defining())
        return;
    const double f = height_fraction(Y);
    // Previews the share without placing anything: with entry_fraction() at 0.30 and the mouse at
    // 0.55 the label reads 25.00.
    Label3->set_caption(QStringLiteral("Asset ") + QString::number(session.entry_asset()));
    Label2->set_caption(
        float_to_fixed((static_cast<extended>(f) - session.entry_fraction()) * 100, 15, 2));
}

void TPieForm::FormMouseDown(MouseButton, ShiftState, int, int Y) {
    if (!session.defining() || !session.shown())
        return;
    session.place_boundary(height_fraction(Y));
    if (session.defining()) {
        Label3->set_caption(QStringLiteral("Asset ") + QString::number(session.entry_asset()));
        Label2->set_caption(QStringLiteral("0.00"));
        repaint_now();
        return;
    }
    finish_definition();
}

// Must run after the session has left the defining state. The button is enabled before the
// computation, so an exception there does not leave it disabled. The result of compute_defined
// goes to announce, through which the sibling windows learn of the new portfolio.
void TPieForm::finish_definition() {
    Label3->set_caption(QString());
    Label2->set_caption(QString());
    Button1->setEnabled(true);
    // Computed at the plane's rate, and drawn there.
    session.announce(session.compute_defined());
    repaint_now();
}
