/*
 * Builds one line of text that sets the closed-form result beside the grid's. The option type and
 * display mode choose both the wording and the number, then black_scholes is evaluated from the
 * grid's own parameters, and the root node supplies the estimate. Each stage that cannot go on
 * returns the text so far with a reason.
 */
#include "models/fdm/fdm_theory_ui.h"

#include "numeric/black_scholes.h"
#include "numeric/errors.h"
#include "plot/theory_line.h"

namespace {
const QString dot = QStringLiteral(" \u00b7 ");

enum Display { value_display = 0, delta_display = 1, gamma_display = 2 };

// A type without a case of its own is treated as a call.
BlackScholesOption black_scholes_option(FdmOptionType type) {
    switch (type) {
    case FdmOptionType::Put:
        return BlackScholesOption::put;
    case FdmOptionType::BinaryAbove:
        return BlackScholesOption::binary_above;
    case FdmOptionType::BinaryRange:
        return BlackScholesOption::binary_band;
    default:
        return BlackScholesOption::call;
    }
}

QString quantity_name(int display) {
    switch (display) {
    case delta_display:
        return QStringLiteral(" \u0394");
    case gamma_display:
        return QStringLiteral(" \u0393");
    default:
        return QString();
    }
}

// A display other than 1 or 2 means the value, as in quantity_name, so words and number agree.
extended pick(const BlackScholesValue& v, int display) {
    return display == delta_display ? v.delta : display == gamma_display ? v.gamma : v.value;
}
} // namespace

QString fdm_theory_text(const FdmParameters& p, int display, const std::optional<FdmNode>& root) {
    const QString head = QStringLiteral("Black\u2013Scholes ") +
                         QString::fromUtf8(option_name(black_scholes_option(p.type))) +
                         quantity_name(display);
    // The grid's i is compounded annually, while the closed form takes a continuous rate: i = 0.05
    // gives r = ln 1.05, about 0.0488.
    const extended r = continuous_rate(p.i);
    BlackScholesInputs in;
    in.S = p.S0;
    in.K = p.K;
    in.L = p.L;
    in.T = p.T;
    in.r = static_cast<double>(r);
    in.sigma = p.sigma;
    double theory = 0;
    try {
        theory =
            static_cast<double>(pick(black_scholes(black_scholes_option(p.type), in), display));
    } catch (const Exception& e) {
        return head + QStringLiteral(": no value (") + QString::fromStdString(e.what()) +
               QStringLiteral(")");
    }
    const QString text = head + QStringLiteral(" = ") + theory_number(theory) +
                         QStringLiteral(" at S0 with r = ln(1 + i) = ") + theory_number(r, 5);
    // The theory comes first, so it is still shown when the evaluation never reached the root.
    if (!root)
        return text + dot + QStringLiteral("no grid");
    double estimate = root->value;
    if (display == delta_display || display == gamma_display) {
        if (!root->has_greeks)
            return text + dot + QStringLiteral("the grid has no") + quantity_name(display) +
                   QStringLiteral(" at expiry");
        estimate = display == delta_display ? root->delta : root->gamma;
    }
    // The difference is grid minus theory: 10.52 against 10.45 gives 0.07, and a negative number
    // means the grid lies lower.
    return text + dot + QStringLiteral("grid ") + theory_number(estimate) + dot +
           QStringLiteral("difference ") + theory_number(estimate - theory, 4);
}
