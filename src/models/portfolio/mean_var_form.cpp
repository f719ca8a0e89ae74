#include "models/portfolio/mean_var_form.h"

#include "models/portfolio/pie_form.h"
#include "models/portfolio/portfolio_csv.h"
#include "models/portfolio/portfolio_search.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "numeric/random.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/export_ui.h"
#include "plot/theory_line.h"

#include <QApplication>

TMeanVarForm* MeanVarForm = nullptr;

TMeanVarForm::TMeanVarForm()
    : TAbstractForm(QStringLiteral("MeanVarForm"), 894, 594), trial_portfolio(1, 2, 3) {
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
    for (int i = 1; i <= portfolios.count(); ++i)
        show_portfolio(portfolios[i]);
    if (theory)
        theory_line().show(frontier_curve.text(portfolios));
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

void TMeanVarForm::calc_mean_var(Tportfolio& p) {
    // The box is read at every calculation; a text already converted is not parsed again,
    // since a repaint or a search step reads it once per portfolio. A text that fails to
    // convert is never remembered, so it fails every time.
    const QString text = Edit1->text();
    if (!rate_text_valid_ || text != rate_text_) {
        rate_value_ = str_to_float(text);
        rate_text_ = text;
        rate_text_valid_ = true;
    }
    risk_free_rate = rate_value_;
    ::calc_mean_var(p, assets, risk_free_rate);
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
    return portfolios.append(SpinEdit2->value(), SpinEdit4->value(), SpinEdit3->value());
}

void TMeanVarForm::new_random_portfolio() {
    std::shared_ptr<Tportfolio> p = append_portfolio();
    // The risk-free draw comes before the weight draws.
    const extended w0 = CheckBox1->checked() ? uniform_real() : 0;
    random_weights(*p, assets.asset_count, w0);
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
    repaint_now();
}

void TMeanVarForm::Button4Click() {
    for (int i = 1; i <= portfolios.count(); ++i)
        calc_mean_var(portfolios[i]);
    repaint_now();
    prune_dominated(portfolios);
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
