#include "models/heston/ui/heston_theory_ui.h"

#include "models/heston/model/freq_table.h"
#include "models/heston/model/heston_analytic.h"
#include "models/heston/model/mc_standard_error.h"
#include "numeric/errors.h"
#include "plot/theory_line.h"

namespace {
const QString dot = QStringLiteral(" \u00b7 ");
const QString plus_minus = QStringLiteral(" \u00b1 ");

QString error_text(const std::exception& e) {
    return QStringLiteral(" (") + QString::fromStdString(e.what()) + QStringLiteral(")");
}

// "value ± se, prob ± se (standard errors)"
QString with_errors(double value, double prob, const McStandardErrors& se) {
    return theory_number(value) + plus_minus + theory_number(se.value, 3) + QStringLiteral(", ") +
           theory_number(prob) + plus_minus + theory_number(se.prob_itm, 3) +
           QStringLiteral(" (standard errors)");
}

// The semi-analytic value and probability, or why there are none: a value the integration did
// not reach within its tolerance is not shown as if it were exact.
QString semi_analytic(const HestonTheoryInputs& in, HestonOption type, const QString& at) {
    try {
        const HestonValue v = heston_value_at(in.typed.value_or(in.model), in.grid, in.rho_index,
                                              in.gamma_index, in.strike, type, in.quadrature);
        if (!v.converged) {
            // The value's error when it is the one that failed, else the probability's.
            return QStringLiteral(", semi-analytic: did not converge (error estimate ") +
                   (!v.value_converged
                        ? theory_number(v.value_error, 3)
                        : theory_number(v.prob_error, 3) + QStringLiteral(" of the probability")) +
                   QStringLiteral(")") + at;
        }
        return QStringLiteral(" = ") + theory_number(v.value) +
               QStringLiteral(", P(in the money) = ") + theory_number(v.prob_itm) + at;
    } catch (const Exception& e) {
        return QStringLiteral(": no value") + error_text(e) + at;
    }
}

// Where 2 kappa theta < gamma^2 (the Feller condition fails; it reads the same under P and Q,
// since kappa* theta* = kappa theta) the variance keeps reaching 0, and there the Euler step that
// cuts it at 0 is biased by more than the Monte Carlo error: the line says so, so that a gap
// between the two numbers is not read as Monte Carlo failing to converge.
QString feller_note(const HestonTheoryInputs& in) {
    const double gamma = in.grid.gamma(in.gamma_index);
    const double two_kappa_theta = 2 * in.model.kappa * in.model.theta;
    if (!(two_kappa_theta < gamma * gamma))
        return {};
    return dot + QStringLiteral("2\u03ba\u03b8 = ") + theory_number(two_kappa_theta, 4) +
           QStringLiteral(" < \u03b3\u00b2 = ") + theory_number(gamma * gamma, 4) +
           QStringLiteral(": the variance often reaches 0, where the Euler step is biased (a "
                          "smaller h shows by how much)");
}
} // namespace

QString heston_coordinate_text(double value) {
    // 15 significant digits drop the last bits of noise of start + index x step.
    return theory_number(value, 15);
}

QString heston_theory_text(const HestonTheoryInputs& in, const Tfreq& table) {
    using Kind = HestonChange::Kind;
    const HestonOption type = in.call ? HestonOption::call : HestonOption::put;
    const QString name = in.call ? QStringLiteral("call") : QStringLiteral("put");
    // The grid coordinates as the sweep forms them, start + index x step, and the boxes' values
    // where the semi-analytic value uses them in place of the last run's.
    QString at = QStringLiteral(" at \u03c1 = ") +
                 heston_coordinate_text(in.grid.rho(in.rho_index)) + QStringLiteral(", \u03b3 = ") +
                 heston_coordinate_text(in.grid.gamma(in.gamma_index));
    if (in.typed) {
        const QString now = heston_changes_now(in.changes, {Kind::model});
        if (!now.isEmpty())
            at += QStringLiteral(", ") + now;
    }
    // The Monte Carlo figures name the values of the last run that the boxes now give otherwise
    // (a box that is not a number leaves the semi-analytic value at the last run's).
    const QString was = heston_changes_was(in.changes, {Kind::model, Kind::simulation}, true);
    const QString monte_carlo =
        was.isEmpty() ? QStringLiteral("Monte Carlo") : QStringLiteral("Monte Carlo for ") + was;
    QString text = QStringLiteral("Heston ") + name + semi_analytic(in, type, at);
    try {
        const double table_value = in.call
                                       ? table.call_value(in.strike, in.model.rate, in.model.tau)
                                       : table.put_value(in.strike, in.model.rate, in.model.tau);
        const double table_prob =
            in.call ? table.prob_above(in.strike) : table.prob_below(in.strike);
        const int outside = table.below + table.above;
        const QString outside_note = QString::number(outside) + QStringLiteral(" of ") +
                                     QString::number(table.total) +
                                     QStringLiteral(" runs fell outside the table");
        McEstimate all;
        if (!mc_all_runs_estimate(table, in.strike, in.model.rate, in.model.tau, type, all)) {
            // Beyond the range the payoff of each price outside it would be needed: only the
            // table's own estimate, which leaves those runs out.
            const McStandardErrors se =
                mc_standard_errors(table, in.strike, in.model.rate, in.model.tau, type);
            text += dot + monte_carlo + QStringLiteral(" (table only: strike outside its range) ") +
                    with_errors(table_value, table_prob, se);
            if (outside > 0)
                text += QStringLiteral("; ") + outside_note;
            return text;
        }
        text += dot + monte_carlo + QStringLiteral(" (all runs) ") +
                with_errors(all.value, all.prob_itm, all.errors);
        text += feller_note(in);
        // The window's labels count only the runs inside the table's range: where runs fell
        // outside, their figures differ, and the line says by how much.
        if (outside > 0)
            text += dot + QStringLiteral("table ") + theory_number(table_value) +
                    QStringLiteral(", ") + theory_number(table_prob) + QStringLiteral(" (") +
                    outside_note + QStringLiteral(")");
        return text;
    } catch (const Exception& e) {
        return text + dot + monte_carlo + QStringLiteral(": no value") + error_text(e);
    }
}
