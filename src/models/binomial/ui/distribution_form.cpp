/*
 * Plots what the session holds about the lattice's last column and computes no lattice value
 * itself. A paint reads the step count and terminal tables, then makes one scan that draws the
 * crosses and gathers both the extent of the points and the sums for the two means; the labels and
 * polylines follow from these. The extent stays in the form's fields, where the fit button reads
 * it, so a fit has to paint first. The other controls keep no copy of their state here: a paint
 * asks the checkbox directly.
 */
#include "models/binomial/ui/distribution_form.h"
#include "models/binomial/model/binomial_session.h"

#include "numeric/colour.h"
#include "numeric/errors.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "plot/axes.h"
#include "plot/export_ui.h"

TDistributionForm* DistributionForm = nullptr;

namespace {
int p_colour() {
    return rgb(180, 180, 180);
}
int q_colour() {
    return rgb(255, 60, 60);
}

// An absent mean is shown as a dash, so the labels never show a number that was not computed.
QString mean_text(const std::optional<double>& mean) {
    return mean ? float_to_fixed(*mean, 6, 5) : QStringLiteral("\u2013");
}
} // namespace

// The session is held by reference, so it must outlive the form. The controls are made here
// because FormCreate needs the panel's height and the help table needs the control pointers.
TDistributionForm::TDistributionForm(BinomialSession& session)
    : TAbstractForm(QStringLiteral("DistributionForm"), 737, 486), session(session) {
    set_position(220, 450);
    TopPanel = new Panel(client(), 0, 0, client_width(), 57);
    align_top(TopPanel);
    QWidget* p = TopPanel;
    Button1 = new PushButton(p, 0, 0, 105, 25, QStringLiteral("Fit axes to graph"));
    CheckBox1 = new CheckBox(p, 8, 32, QStringLiteral("Logarithmic"), 97);
    RadioGroup3 = new RadioGroup(
        p, 112, 0, 121, 57, QStringLiteral("Scroll type"),
        {QStringLiteral("Both axes"), QStringLiteral("x - axis"), QStringLiteral("y - axis")}, 0);
    Label1 = new Label(p, 248, 8, QStringLiteral("Label1"));
    Label2 = new Label(p, 248, 32, QStringLiteral("Label2"));
    Button1->OnClick = [this] { Button1Click(); };
    CheckBox1->OnClick = [this] { CheckBox1Click(); };
    RadioGroup3->OnClick = [this] { RadioGroup3Click(); };
    // The table is built when the export calls the function, not now, so it holds the session's
    // numbers of that moment.
    add_plot_export(*this, QStringLiteral("terminal_distribution"),
                    [this] { return numbers_table(); });
}

void TDistributionForm::FormCreate() {
    frame_top = TopPanel->height();
    frame_bottom = client_height();
    frame_left = 0;
    frame_right = client_width();
    // Probability -0.1..1.2 against share price 50..200.
    view_top = 1.2;
    // The view starts below zero so that crosses of probability 0 do not sit on the frame's edge.
    view_bottom = -0.1;
    view_left = 50;
    view_right = 200;
    // Both axes zoom at first, in agreement with "Both axes", the first item of the scroll group.
    zoom_x = true;
    zoom_y = true;
    tick_spacing = 40;
    set_control_help(*this, help_table());
    set_help_page(*this, QStringLiteral("terminal_distribution.html"));
}

std::vector<ControlHelp> TDistributionForm::help_table() {
    const auto entry = [](QWidget* control, const QString& name, const QString& text,
                          const QStringList& items = {}, bool parameter = true) {
        return ControlHelp{control, name, text, items, {}, parameter};
    };
    return {
        entry(Button1, QStringLiteral("Fit axes to graph"),
              QStringLiteral("fits the view to the points: prices from the lowest to the highest "
                             "with a tenth of their range each side, probability from \u221210 % "
                             "to 110 % of the largest"),
              {}, false),
        entry(CheckBox1, QStringLiteral("Logarithmic"),
              QStringLiteral("on: each terminal node at x = ln S(n, j) instead of S(n, j); the "
                             "means become means of ln S at expiry, Mean P = \u03a3 x P(n, j) / "
                             "\u03a3 P(n, j)")),
        entry(RadioGroup3, QStringLiteral("Scroll type"),
              QStringLiteral("what the mouse wheel zooms; a drag pans both axes"),
              {QStringLiteral("the wheel zooms price and probability"),
               QStringLiteral("the wheel zooms only the share price (x axis)"),
               QStringLiteral("the wheel zooms only the probability (y axis)")},
              false),
    };
}

void TDistributionForm::FormPaint() {
    draw_standard_axes();
    // The extent starts inverted, so a paint that returns early leaves max_x below min_x, which
    // the fit button takes as nothing drawn.
    min_x = 1e10;
    max_x = -1e10;
    max_probability = 0;

    const int n = session.step_count();
    const TerminalTables& t = session.terminal();
    // Before the lattice has been evaluated the tables hold only zeros: no distribution yet.
    if (!session.has_distribution()) {
        Label1->set_caption(QStringLiteral("Mean P = ") + mean_text(std::nullopt));
        Label2->set_caption(QStringLiteral("Mean Q = ") + mean_text(std::nullopt));
        return;
    }

    // Read once, so that crosses, means and polylines of one paint share the same x scale.
    const bool logarithmic = CheckBox1->checked();
    const TerminalSummary s =
        scan_terminal_points(t.price, t.p, t.q, n, logarithmic, [this](const TerminalPoint& pt) {
            drawcross(p_colour(), 3, pt.x, pt.p);
            drawcross(q_colour(), 3, pt.x, pt.q);
        });
    min_x = s.min_x;
    max_x = s.max_x;
    max_probability = s.max_probability;
    // The sums are divided by the total weight, as in Σ x P / Σ P, and x is already ln S when
    // "Logarithmic" is on, so the label then shows a mean of logarithms, not the logarithm of the
    // mean.
    Label1->set_caption(QStringLiteral("Mean P = ") + mean_text(weighted_mean(s.sum_px, s.sum_p)));
    Label2->set_caption(QStringLiteral("Mean Q = ") + mean_text(weighted_mean(s.sum_qx, s.sum_q)));

    draw_polyline(t.price, t.p, p_colour(), n, logarithmic);
    draw_polyline(t.price, t.q, q_colour(), n, logarithmic);
}

// From the all-up node (right) to the all-down node (left).
void TDistributionForm::draw_polyline(const double* price, const double* probability, int colour,
                                      int n, bool logarithmic) {
    // Both tables must hold n + 1 entries, 0 to n. With n = 0 the pen is only placed and no
    // segment is drawn.
    moveto(terminal_x(price[0], logarithmic), probability[0]);
    for (int j = 1; j <= n; ++j)
        lineto(colour, 2, terminal_x(price[j], logarithmic), probability[j]);
}

void TDistributionForm::Button1Click() {
    // Paint first, so that the extent describes the current data and "Logarithmic" state.
    repaint_now();
    // Nothing drawn: no extent to fit to, so the view stays.
    if (max_x < min_x)
        return;
    // Every terminal price the same (S0 = 0): a price range of no width would make every later
    // mapping of a price to a column 0 / 0. The fit stops there and the view stays.
    if (!(max_x > min_x))
        throw EInvalidOp();
    // A largest probability of 0.375, as for n = 4 with equal moves, gives a view from -0.0375 to
    // 0.4125.
    view_bottom = -max_probability * 0.1;
    view_top = 1.1 * max_probability;
    // Taken in the units of the x axis, prices or logarithms: points from 80 to 120 give a margin
    // of 4 and a view from 76 to 124.
    const double margin = (max_x - min_x) * 0.1;
    view_left = min_x - margin;
    view_right = max_x + margin;
    repaint_now();
}

CsvTable TDistributionForm::numbers_table() const {
    return session.distribution_table();
}

// The points move to the logarithm of the price and back, and the means with them.
void TDistributionForm::CheckBox1Click() {
    // The view is left alone: a price of 100 moves to about 4.6, outside the opening range of 50
    // to 200, until the axes are fitted again.
    repaint_now();
}

void TDistributionForm::RadioGroup3Click() {
    // The item's index is passed on as the scroll type, so reordering the captions in the
    // constructor would change what each choice does.
    set_scroll_type(RadioGroup3->item_index());
}
