/*
 * Paints the split of one portfolio and lets the user define a new one with the mouse.
 * Button1Click appends a portfolio through MeanVarForm and shows it, each press then fixes the
 * weight of one asset, and finish_definition hands the result back to MeanVarForm. A disabled
 * Button1 marks a definition in progress: the mouse handlers return at once while it is enabled.
 * entry_asset and entry_fraction carry the progress from one press to the next.
 */
#include "models/portfolio/pie_form.h"

#include "models/portfolio/mean_var_form.h"
#include "models/portfolio/portfolio.h"
#include "models/portfolio/portfolio_csv.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "numeric/fp_checks.h"
#include "numeric/rounding.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/export_ui.h"

TPieForm* PieForm = nullptr;

TPieForm::TPieForm() : Form(QStringLiteral("PieForm"), 483, 431) {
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
}

CsvTable TPieForm::numbers_table() const {
    // The asset table and the rate come from MeanVarForm, so without it there is nothing to export
    // even when a portfolio is shown.
    if (!shown_portfolio || MeanVarForm == nullptr)
        throw Exception("There are no numbers to save: no portfolio is shown");
    return portfolio_weights_csv(*shown_portfolio, MeanVarForm->assets,
                                 MeanVarForm->risk_free_rate);
}

namespace {
int truncated(extended x) {
    int status = 0;
    return safe_trunc(x, status);
}
} // namespace

void TPieForm::FormPaint() {
    if (!shown_portfolio)
        return;
    const Tportfolio& p = *shown_portfolio;
    const int CW = client_width();
    const int CH = client_height();
    const int P = TopPanel->height();
    const int top = P + 20;
    const extended H = CH - P - 40;
    const extended w0 = p.weights[0];
    Canvas& c = canvas();
    c.brush.style = BrushStyle::Solid;
    c.pen.width = 1;
    c.pen.color = rgb(100, 100, 100);
    c.brush.color = rgb(70, 70, 70);
    // The width is cut to whole pixels: with CW 483 and w0 0.5, 221.5 becomes 221 and the block's
    // right edge is 241.
    const int a = truncated((CW - 40) * w0);
    c.rectangle(20, top, a + 20, CH - 20);
    // A wholly risk-free portfolio leaves no room for bands (their heights divide by 1 - w0).
    const extended risky = 1 - w0;
    if (risky == 0)
        return;
    // Band i spans the height fractions S_(i-1) .. S_i of the risky part, S_i = w_1 + ... + w_i.
    extended S = 0;
    for (int i = 1; i <= p.n_assets; ++i) {
        const int y1 = truncated(top + H * S / risky);
        S += p.weights[i];
        const int y2 = truncated(top + H * S / risky);
        c.pen.color = palette_colour(i + 1);
        c.brush.color = palette_colour(i + 1);
        c.rectangle(a + 20, y1, CW - 20, y2);
    }
}

// Runs from 0 at the top of the band area to 1 at its bottom and is not clamped, so a Y above the
// area gives a negative value. With a panel height of 41 and a client height of 431, Y = 236 gives
// 175 / 350 = 0.5.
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
        // Reached before Button1 is disabled, so the mouse handlers never take up this definition.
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
    // Percent of the risky part, not of the whole portfolio: the factor 1 - w0 comes in when a
    // press stores the weight.
    Label2->set_caption(float_to_fixed((static_cast<extended>(f) - entry_fraction) * 100, 15, 2));
}

// Ends the current asset's share at Y; n assets take n - 1 presses. With three assets and w0 =
// 0.2, presses at 0.5 and 0.75 store 0.4 and 0.2, and the third asset gets (1 - 0.75) * 0.8 = 0.2,
// so the four weights sum to 1.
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
    // Must follow the store above, which needs the previous boundary to form the difference.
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

// Needs the final weights in shown_portfolio and a MeanVarForm to pass them to, as it dereferences
// both.
void TPieForm::finish_definition() {
    Label3->set_caption(QString());
    Label2->set_caption(QString());
    Button1->setEnabled(true);
    MeanVarForm->show_portfolio(*shown_portfolio);
    MeanVarForm->flush();
    repaint_now();
}
