/*
 * Turns a sweep of ever finer grids, run and kept by the session, into a chart of error or value
 * against step size. A click on either radio group recomputes; compute then fetches the sweep that
 * "Chart" selects, copies one series per scheme and writes the theory line with the limit and the
 * observed orders. Nothing is solved here: the form chooses, labels and colours what the session
 * returns.
 */
#include "models/fdm/ui/fdm_convergence_form.h"

#include "models/fdm/model/fdm_session.h"

#include "numeric/black_scholes.h"
#include "numeric/colour.h"
#include "platform/control_help.h"
#include "platform/controls.h"
#include "platform/help_browser.h"
#include "plot/theory_line.h"

namespace {
// The numbers are the positions of the items in the radio groups built below, so both orders must
// change together.
enum ChartItem { against_dS = 0, against_dt = 1 };
enum ShowItem { show_error = 0, show_value = 1 };

// Indexed by a series' place in the sweep, so a fourth scheme needs a fourth colour here.
const int scheme_colours[3] = {rgb(255, 255, 0), rgb(0, 255, 255), rgb(128, 255, 128)};
const QString dot = QStringLiteral(" \u00b7 ");

// "∝ dS^2.0": the order's words without the leading "error ".
QString order_words(const QString& x_name, const std::optional<double>& order) {
    // An order is a fitted slope and may be absent; the sentence then takes its place, so each
    // scheme still has an entry in the theory line.
    if (!order)
        return QStringLiteral("no order (too few points)");
    QString text = order_text(x_name, *order, 1);
    const QString lead = QStringLiteral("error ");
    // The lead is cut only where it is present, so other wording from order_text passes through
    // whole.
    if (text.startsWith(lead))
        text.remove(0, lead.size());
    return text;
}

} // namespace

// Keeps a reference to the session, which must therefore outlive this window.
TFdmConvergenceForm::TFdmConvergenceForm(FdmSession& session)
    : ConvergenceForm(QStringLiteral("Finite difference convergence"),
                      QStringLiteral("finite_difference_convergence"), 64, 1000, 560),
      session_(session) {
    QWidget* p = TopPanel;
    RadioGroup1 =
        new RadioGroup(p, 8, 0, 121, 60, QStringLiteral("Chart"),
                       {QStringLiteral("against dS"), QStringLiteral("against dt")}, against_dS);
    RadioGroup2 = new RadioGroup(p, 136, 0, 137, 60, QStringLiteral("Show"),
                                 {QStringLiteral("error |V \u2212 BS|"), QStringLiteral("value V")},
                                 show_error);
    RadioGroup1->OnClick = [this] { recompute(); };
    RadioGroup2->OnClick = [this] { recompute(); };
}

// The item texts stand in the order of the radio items they explain; a new item needs its text at
// the same position.
std::vector<ControlHelp> TFdmConvergenceForm::help_table() {
    return {
        ControlHelp(RadioGroup1, QStringLiteral("Chart"),
                    QStringLiteral("The parameter along the horizontal (logarithmic) axis"),
                    {QStringLiteral("dS, dS/2 .. dS/16 from the finite-difference window's dS, "
                                    "each with dt = T / N at most half the explicit bound "
                                    "dS\u00b2 / (\u03c3\u00b2 S_max\u00b2): every scheme's error "
                                    "falls like dS\u00b2"),
                     QStringLiteral("dt = T / N, N doubling, at the window's dS, from about four "
                                    "times the explicit bound dS\u00b2 / (\u03c3\u00b2 "
                                    "S_max\u00b2) to about a hundredth of it: the explicit grid "
                                    "diverges past the bound")}),
        ControlHelp(RadioGroup2, QStringLiteral("Show"),
                    QStringLiteral("What the vertical axis shows for each grid's value V at S0"),
                    {QStringLiteral("|V \u2212 Black\u2013Scholes| on a logarithmic axis: an "
                                    "error \u221d x^p is a straight line of slope p"),
                     QStringLiteral("V itself, with the Black\u2013Scholes value as a "
                                    "horizontal line")}),
    };
}

void TFdmConvergenceForm::FormCreate() {
    ConvergenceForm::FormCreate();
    set_control_help(*this, help_table());
    set_help_page(*this, QStringLiteral("finite_difference_convergence.html"));
}

// Anything but "against dt" selects the price-step sweep, the item chosen at the start.
const FdmSweepResult& TFdmConvergenceForm::kept_sweep() {
    return session_.sweep(RadioGroup1->item_index() == against_dt ? FdmSweep::time_step
                                                                  : FdmSweep::price_step);
}

const FdmConvergence& TFdmConvergenceForm::sweep_result() {
    return kept_sweep().result;
}

// Only drops the results; the chart stays as it is until something recomputes it.
void TFdmConvergenceForm::forget_sweeps() {
    session_.forget_sweeps();
}

// Builds the whole chart anew on each call. The reference is the closed-form European value, so
// with American exercise ticked the theory line says "European" to make clear what was compared.
ConvergenceChart TFdmConvergenceForm::compute() {
    const FdmSweepResult& kept = kept_sweep();
    const FdmConvergence& sweep = kept.result;
    // The parameters the sweep was computed from, which may be an earlier paint's.
    const FdmParameters& p = kept.p;
    const bool errors = RadioGroup2->item_index() != show_value;
    // Asked of the sweep itself and not of the radio group, so that the axis name, the mark and
    // the text agree with the data being drawn.
    const bool in_dt = sweep.sweep == FdmSweep::time_step;

    ConvergenceChart chart;
    chart.x_name = in_dt ? QStringLiteral("dt") : QStringLiteral("dS");
    chart.y_name = errors ? QStringLiteral("|error|") : QStringLiteral("value");
    chart.log_x = true;
    // Errors span powers of ten and need the logarithmic axis; values lie close together around
    // the reference and are drawn on a linear one.
    chart.log_y = errors;
    if (!errors) {
        chart.reference = sweep.reference;
        chart.reference_name = QStringLiteral("Black\u2013Scholes");
    }
    // The index s ties together the series, its name and its colour, so the sweep's order of
    // schemes must match both lookups.
    for (int s = 0; s < static_cast<int>(sweep.series.size()); ++s) {
        const FdmConvergenceSeries& from = sweep.series[s];
        ConvergenceSeries series;
        series.name = QString::fromUtf8(fdm_convergence_scheme_name(s));
        series.colour = scheme_colours[s];
        series.x = from.x;
        series.value = errors ? from.error : from.value;
        series.marked = true;
        chart.series.push_back(std::move(series));
    }
    // The stability bound is a time step, so it has a place on the horizontal axis only when that
    // axis is dt.
    if (in_dt)
        chart.marks.push_back(
            ConvergenceMark{sweep.stability_bound,
                            QStringLiteral("bound ") + theory_number(sweep.stability_bound, 4)});

    // The theory line: the limit, each scheme's observed order, and the grids behind them.
    QString text = QStringLiteral("Black\u2013Scholes ") +
                   (p.american ? QStringLiteral("European ") : QString()) +
                   QString::fromUtf8(option_name(black_scholes_option(p.type))) +
                   QStringLiteral(" ") + theory_number(sweep.reference);
    text += dot;
    for (int s = 0; s < static_cast<int>(sweep.series.size()); ++s)
        text += (s == 0 ? QString() : QStringLiteral(", ")) +
                QString::fromUtf8(fdm_convergence_scheme_name(s)) + QStringLiteral(" ") +
                order_words(chart.x_name, sweep.series[s].order);
    if (in_dt) {
        text += QStringLiteral(" (successive halvings, S_max = ") + theory_number(sweep.S_max) +
                QStringLiteral(")");
        // Series 0 is the explicit scheme, the one the message names. overflow_at is empty when
        // all its grids stayed finite, and the note is then left out.
        if (sweep.series[0].overflow_at)
            text += dot + QStringLiteral("explicit overflows at dt = ") +
                    theory_number(*sweep.series[0].overflow_at, 4) +
                    QStringLiteral(": its series ends there");
    }
    // Tells the reader that the series stop at the node limit and not because the sweep was
    // complete.
    if (sweep.cut_short)
        text += dot + QStringLiteral("finer grids left out (over ") +
                QString::number(static_cast<long long>(fdm_convergence_grid_limit)) +
                QStringLiteral(" nodes)");
    chart.theory = text;
    return chart;
}
