/*
 * Shows the session's assets as a grid of text and turns presses on it into new correlations.
 * Painting works out the cell size from the window and the asset count, and the mouse handler maps
 * a press back to a cell with that same size, so it acts on the layout last painted. Both ways of
 * setting correlations keep one order: change the session, repaint this window, then announce the
 * change through the session.
 */
#include "models/portfolio/ui/correlation_form.h"

#include "models/portfolio/model/portfolio_csv.h"
#include "models/portfolio/model/portfolio_session.h"
#include "models/portfolio/ui/portfolio_help_ui.h"
#include "models/portfolio/ui/portfolio_window_state_ui.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "plot/export_ui.h"

#include <cmath>

TCorrelationForm* CorrelationForm = nullptr;

TCorrelationForm::TCorrelationForm(PortfolioSession& session)
    : Form(QStringLiteral("CorrelationForm"), 665, 419), session(session) {
    set_color(0);
    set_position(910, 450);
    TopPanel = new Panel(client(), 0, 0, client_width(), 33);
    align_top(TopPanel);
    QWidget* p = TopPanel;
    Button1 = new PushButton(p, 8, 0, 75, 25, QStringLiteral("Refresh"));
    Button2 = new PushButton(p, 88, 0, 75, 25, QStringLiteral("Set all corr"));
    Edit1 = new EditBox(p, 168, 0, 49, QStringLiteral("0.5"));
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    add_plot_export(*this, QStringLiteral("correlations"), [this] { return numbers_table(); });
    client()->setToolTip(
        QStringLiteral("Column k is asset k: its mean (green) and standard deviation (red), in "
                       "percent;\nbelow them in grey the correlations ρᵢⱼ = covᵢⱼ / (σᵢ σⱼ), asset "
                       "i's column in the row of asset j.\n"
                       "Click a correlation cell to set it: −1 at the cell's left edge, 0 in the\n"
                       "middle, almost +1 at its right edge.\n") +
        client()->toolTip());
}

void TCorrelationForm::FormCreate() {
    set_control_help(*this, correlation_help(*this));
    set_help_page(*this, QStringLiteral("correlation.html"));
    set_window_state(*this, correlation_window_state(*this));
}

// Places text by the cell size that FormPaint works out, so those fields must be filled first; row
// 0 starts at the panel's lower edge.
void TCorrelationForm::cell_text(int column, int row, const QString& text) {
    canvas().text_out(column * column_width, TopPanel->height() + row * row_height, text);
}

namespace {
QString two_decimals(extended value) {
    return float_to_fixed(value, 15, 2);
}
} // namespace

CsvTable TCorrelationForm::numbers_table() const {
    if (session.asset_count() == 0)
        throw Exception("There are no numbers to save: no asset has been entered");
    return correlation_csv(session.assets());
}

void TCorrelationForm::FormPaint() {
    const AssetTable& t = session.assets();
    const int n = t.asset_count;
    if (n == 0)
        return;
    // Three heading rows stand above the n correlation rows, and one column of labels stands left
    // of the assets. Whole-number division drops the remainder: 4 assets in a width of 664 give 5
    // columns of 132 pixels, with 4 left over.
    row_count = n + 3;
    column_count = n + 1;
    row_height = (client_height() - TopPanel->height()) / row_count;
    column_width = client_width() / column_count;

    Canvas& c = canvas();
    c.brush.style = BrushStyle::Clear;
    c.font.bold = true;
    c.font.color = rgb(255, 255, 255);
    cell_text(0, 0, QStringLiteral("Asset"));
    cell_text(0, 1, QStringLiteral("Mean"));
    cell_text(0, 2, QStringLiteral("St dev"));
    cell_text(0, 3, QStringLiteral("Corr"));
    for (int k = 1; k <= n; ++k) {
        c.font.color = rgb(255, 255, 255);
        cell_text(k, 0, QString::number(k));
        c.font.color = rgb(0, 255, 0);
        cell_text(k, 1, two_decimals(t.asset_mean[k]));
        c.font.color = rgb(255, 0, 0);
        cell_text(k, 2, two_decimals(t.sd(k)));
    }
    c.font.bold = false;
    c.font.color = rgb(150, 150, 150);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= i; ++j) {
            // rho_ij = cov_ij / sqrt(var_i var_j); undefined (0 / 0) beside a riskless asset.
            const extended scale = static_cast<extended>(t.asset_cov[i][i]) * t.asset_cov[j][j];
            const QString text = scale > 0 ? two_decimals(t.asset_cov[i][j] / std::sqrt(scale))
                                           : QStringLiteral("\u2013");
            cell_text(i, j + 2, text);
        }
    c.brush.style = BrushStyle::Solid;
}

void TCorrelationForm::FormMouseDown(MouseButton, ShiftState, int X, int Y) {
    // The sizes are zero until a paint with assets has run, and can be zero in a very small
    // window; the divisions below need them positive.
    if (column_width <= 0 || row_height <= 0)
        return;
    const int n = session.asset_count();
    const int c = X / column_width;
    // Taking off 2 makes the correlation rows count from 1: a press 250 pixels below the panel,
    // with rows of 55, falls in table row 4, so r = 2. The test that follows turns away headings,
    // labels and the diagonal.
    const int r = (Y - TopPanel->height()) / row_height - 2;
    if (r < 1 || r > n || c < 1 || c > n || r == c)
        return;
    // From -1 at the cell's left edge to almost +1 at its right edge.
    const double rho =
        2 * (static_cast<double>(X - c * column_width) / static_cast<double>(column_width)) - 1;
    // With columns 100 wide, a press at X = 250 falls in column 2 and gives rho = 0; X = 299 gives
    // 0.98.
    const PortfolioSession::Changes changes = session.set_correlation(r, c, rho);
    repaint_now();
    session.announce(changes);
}

void TCorrelationForm::Button1Click() {
    repaint_now();
}

void TCorrelationForm::Button2Click() {
    // Converted before the session is touched, so text that is not a number throws here and leaves
    // the correlations as they were.
    const double rho = str_to_float(Edit1->text());
    const PortfolioSession::Changes changes = session.set_all_correlations(rho);
    repaint_now();
    session.announce(changes);
}
