#include "models/heston/ui/heston_convergence_ui.h"

#include "models/heston/ui/heston_theory_ui.h"
#include "numeric/colour.h"
#include "numeric/convergence_order.h"
#include "numeric/errors.h"
#include "plot/theory_line.h"

#include <cmath>
#include <optional>

namespace {
const QString dot = QStringLiteral(" \u00b7 ");
const QString plus_minus = QStringLiteral(" \u00b1 ");

// "call at ρ = 0, γ = 1"
QString point_text(const HestonPoint& p) {
    return (p.type == HestonOption::call ? QStringLiteral("Call") : QStringLiteral("Put")) +
           QStringLiteral(" at \u03c1 = ") + heston_coordinate_text(p.rho) +
           QStringLiteral(", \u03b3 = ") + heston_coordinate_text(p.gamma);
}

// The semi-analytic value, or nothing with the reason in `note`: an integral that did not
// settle is not drawn as if it were the limit.
std::optional<double> reference_value(const HestonPoint& p, QString& note) {
    try {
        const HestonValue v =
            heston_value(heston_params(p.model, p.rho, p.gamma), p.strike, p.type);
        if (v.converged)
            return v.value;
        note = QStringLiteral("semi-analytic value did not converge (error estimate ") +
               theory_number(v.value_error, 3) + QStringLiteral(")");
    } catch (const Exception& e) {
        note = QStringLiteral("no semi-analytic value (") + QString::fromStdString(e.what()) +
               QStringLiteral(")");
    }
    return std::nullopt;
}

ConvergenceChart base_chart(const HestonPoint& p, QString& note) {
    ConvergenceChart chart;
    chart.y_name = QStringLiteral("value");
    chart.log_x = true;
    chart.reference = reference_value(p, note);
    chart.reference_name = QStringLiteral("Heston (semi-analytic)");
    return chart;
}

ConvergenceSeries monte_carlo_series() {
    ConvergenceSeries s;
    s.name = QStringLiteral("Monte Carlo");
    s.colour = rgb(240, 160, 100);
    s.marked = true;
    return s;
}

// "3.362 ± 0.0218"
QString with_error(const McEstimate& e) {
    return theory_number(e.value, 5) + plus_minus + theory_number(e.errors.value, 3);
}

// How the last value stands to the limit: ", Heston 3.2104, 6.9 SE apart" and why.
QString gap_text(const McEstimate& e, double reference, const QString& beyond) {
    const double z = e.errors.value > 0 ? std::abs(e.value - reference) / e.errors.value : HUGE_VAL;
    const QString text = QStringLiteral(", Heston ") + theory_number(reference, 5);
    if (z <= 2)
        return text + QStringLiteral(", within \u00b12 SE");
    return text + QStringLiteral(", ") + theory_number(z, 2) + QStringLiteral(" SE apart") + beyond;
}
} // namespace

ConvergenceChart heston_runs_chart(const HestonPoint& p, const RunsConvergence& r) {
    QString note;
    ConvergenceChart chart = base_chart(p, note);
    chart.x_name = QStringLiteral("runs");
    ConvergenceSeries s = monte_carlo_series();
    for (std::size_t i = 0; i < r.runs.size() && i < r.estimates.size(); ++i) {
        s.x.push_back(r.runs[i]);
        s.value.push_back(r.estimates[i].value);
        s.error.push_back(r.estimates[i].errors.value);
    }
    chart.series.push_back(s);

    QString text = point_text(p);
    if (const std::optional<double> order = observed_order(s.x, s.error))
        text += QStringLiteral(": standard ") + order_text(QStringLiteral("runs"), *order);
    if (!r.estimates.empty()) {
        text += dot + QString::number(r.runs.back()) + QStringLiteral(" runs: ") +
                with_error(r.estimates.back());
        // More runs narrow the band around the wrong number: the gap is the step's bias.
        if (chart.reference)
            text += gap_text(r.estimates.back(), *chart.reference,
                             QStringLiteral(", the bias of the step h (see \"step h\")"));
    }
    if (!note.isEmpty())
        text += dot + note;
    chart.theory = text;
    return chart;
}

ConvergenceChart heston_step_chart(const HestonPoint& p, const StepConvergence& s) {
    QString note;
    ConvergenceChart chart = base_chart(p, note);
    chart.x_name = QStringLiteral("h");
    ConvergenceSeries series = monte_carlo_series();
    // From the finest step to the window's, so that x grows along the series.
    for (std::size_t j = s.h.size(); j-- > 0;) {
        series.x.push_back(s.h[j]);
        series.value.push_back(s.estimates[j].value);
        series.error.push_back(s.estimates[j].errors.value);
    }
    chart.series.push_back(series);

    QString text =
        point_text(p) + QStringLiteral(", ") + QString::number(s.runs) + QStringLiteral(" runs: ");
    // The bias of a step is seen in the differences between successive steps, which the common
    // random numbers make far more precise than the values themselves: for a bias C h^p the
    // difference between h and h/2 is C (1 - 2^-p) h^p, of the same order.
    // An order is read off only when every difference stands clear of its noise with the same
    // sign; otherwise the differences themselves are the answer.
    bool measurable = !s.difference.empty();
    std::vector<double> coarse;
    QStringList listed;
    for (std::size_t j = 0; j < s.difference.size(); ++j) {
        coarse.push_back(s.h[j]);
        measurable = measurable && std::abs(s.difference[j]) > 2 * s.difference_error[j] &&
                     (s.difference[j] > 0) == (s.difference[0] > 0);
        listed << theory_number(s.difference[j], 2) + plus_minus +
                      theory_number(s.difference_error[j], 2);
    }
    const std::optional<double> order = observed_order(coarse, s.difference);
    if (measurable && order)
        text += QStringLiteral("Euler ") + order_text(QStringLiteral("h"), *order);
    else
        text += QStringLiteral("no clear Euler bias: step differences ") +
                listed.join(QStringLiteral(", "));
    // The gap left at h/8 is the bias still there plus the Monte Carlo error all steps share.
    if (!s.estimates.empty()) {
        text += dot + QStringLiteral("h/8: ") + with_error(s.estimates.back());
        if (chart.reference)
            text += gap_text(s.estimates.back(), *chart.reference, QString());
    }
    if (!note.isEmpty())
        text += dot + note;
    chart.theory = text;
    return chart;
}
