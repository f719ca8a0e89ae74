/*
 * Composes the one-line comparison of the semi-analytic Heston value with the Monte Carlo
 * estimates at one grid point. The two halves are computed in separate try blocks, so a failure in
 * one is reported in words and the other still appears.
 */
#include "models/heston/heston_theory_ui.h"

#include "models/heston/freq_table.h"
#include "models/heston/heston_analytic.h"
#include "models/heston/mc_standard_error.h"
#include "numeric/errors.h"
#include "plot/theory_line.h"

namespace {
const QString dot = QStringLiteral(" \u00b7 ");

QString error_text(const std::exception& e) {
    return QStringLiteral(" (") + QString::fromStdString(e.what()) + QStringLiteral(")");
}
} // namespace

QString heston_theory_text(const HestonTheoryInputs& in, const Tfreq& table) {
    const HestonOption type = in.call ? HestonOption::call : HestonOption::put;
    const QString name = in.call ? QStringLiteral("call") : QStringLiteral("put");
    const QString at = QStringLiteral(" at \u03c1 = ") +
                       theory_number(in.grid.rho(in.rho_index), 4) + QStringLiteral(", \u03b3 = ") +
                       theory_number(in.grid.gamma(in.gamma_index), 4);
    QString text = QStringLiteral("Heston ") + name;
    try {
        const HestonValue v =
            heston_value_at(in.model, in.grid, in.rho_index, in.gamma_index, in.strike, type);
        text += QStringLiteral(" = ") + theory_number(v.value) +
                QStringLiteral(", P(in the money) = ") + theory_number(v.prob_itm) + at;
    } catch (const Exception& e) {
        text += QStringLiteral(": no value") + error_text(e) + at;
    }
    try {
        const double mc_value = in.call ? table.call_value(in.strike, in.model.rate, in.model.tau)
                                        : table.put_value(in.strike, in.model.rate, in.model.tau);
        const double mc_prob = in.call ? table.prob_above(in.strike) : table.prob_below(in.strike);
        // This needs at least two values inside the table's range. With a single one the price
        // could be computed, but the exception from here replaces the whole Monte Carlo half with
        // "no value". Nothing has been added to the text yet, so no half-finished piece is left in
        // it.
        const McStandardErrors se =
            mc_standard_errors(table, in.strike, in.model.rate, in.model.tau, type);
        text += dot + QStringLiteral("Monte Carlo ") + theory_number(mc_value) +
                QStringLiteral(" \u00b1 ") + theory_number(se.value, 3) + QStringLiteral(", ") +
                theory_number(mc_prob) + QStringLiteral(" \u00b1 ") +
                theory_number(se.prob_itm, 3) + QStringLiteral(" (standard errors)");
        // Runs beyond the table's range take no part in its estimates: a gap that the standard
        // errors do not cover.
        const int outside = table.below + table.above;
        // The total includes the runs outside the range: 3 below and 2 above out of 1000 read as
        // "5 of 1000 runs fell outside the table".
        if (outside > 0)
            text += QStringLiteral("; ") + QString::number(outside) + QStringLiteral(" of ") +
                    QString::number(table.total) + QStringLiteral(" runs fell outside the table");
        return text;
    } catch (const Exception& e) {
        return text + dot + QStringLiteral("Monte Carlo: no value") + error_text(e);
    }
}
