/*
 * Builds one line of text that sets the closed-form Black-Scholes figure for an option beside the
 * root node's estimate from the chosen numerical method. fdm_theory_text writes a head naming the
 * option and quantity, then appends parts joined by the dot separator, returning early when a part
 * can't be given. The display number picks the same quantity on both sides, through pick for the
 * closed form and shown for the node.
 */
#include "models/fdm/ui/fdm_theory_ui.h"

#include "numeric/black_scholes.h"
#include "numeric/errors.h"
#include "plot/theory_line.h"

namespace {
const QString dot = QStringLiteral(" \u00b7 ");

enum Display { value_display = 0, delta_display = 1, gamma_display = 2 };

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

// A display number other than 1 or 2 falls through to the value, as in quantity_name and shown, so
// the label and both figures stay in step.
extended pick(const BlackScholesValue& v, int display) {
    return display == delta_display ? v.delta : display == gamma_display ? v.gamma : v.value;
}
} // namespace

namespace {
// The quantity shown, at a node that has it.
double shown(const FdmNode& node, int display) {
    return display == delta_display   ? node.delta
           : display == gamma_display ? node.gamma
                                      : node.value;
}

// "grid" or "θ = 0.5 grid": the grid method's name in the line.
QString grid_name(const FdmParameters& p) {
    if (p.method == FdmMethod::Implicit)
        return QStringLiteral("θ = ") + theory_number(p.theta) + QStringLiteral(" grid");
    return QStringLiteral("grid");
}
} // namespace

QString fdm_theory_text(const FdmParameters& p, int display, const std::optional<FdmNode>& root,
                        const FdmTheoryExtras& extras) {
    // American exercise adds the word European because the closed form values the option without
    // early exercise.
    const QString head = QStringLiteral("Black\u2013Scholes ") +
                         (p.american ? QStringLiteral("European ") : QString()) +
                         QString::fromUtf8(option_name(black_scholes_option(p.type))) +
                         quantity_name(display);
    // The closed form takes a continuously compounded rate: i = 0.05 gives r = ln 1.05, about
    // 0.04879.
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
        // Inputs the closed form rejects end the line here with the reason, before the root is
        // looked at.
        return head + QStringLiteral(": no value (") + QString::fromStdString(e.what()) +
               QStringLiteral(")");
    }
    const QString text = head + QStringLiteral(" = ") + theory_number(theory) +
                         QStringLiteral(" at S0 with r = ln(1 + i) = ") + theory_number(r, 5);
    if (!root)
        return text + dot + QStringLiteral("no grid");
    // A node without greeks still has a value to show, so only the delta and gamma displays stop
    // here.
    if ((display == delta_display || display == gamma_display) && !root->has_greeks)
        return text + dot + QStringLiteral("the grid has no") + quantity_name(display) +
               QStringLiteral(" at expiry");
    const double estimate = shown(*root, display);

    if (p.method == FdmMethod::MonteCarlo) {
        double error = root->std_error;
        if (extras.monte_carlo) {
            const FdmMonteCarloRoot& mc = *extras.monte_carlo;
            error = display == delta_display   ? mc.delta_error
                    : display == gamma_display ? mc.gamma_error
                                               : mc.value_error;
        }
        // The difference is signed, estimate minus theory: 10.52 against 10.45 gives 0.07, to be
        // judged against the standard error beside it.
        return text + dot + QStringLiteral("Monte Carlo") + quantity_name(display) +
               QStringLiteral(" ") + theory_number(estimate) + QStringLiteral(" \u00b1 ") +
               theory_number(error, 2) + QStringLiteral(" (standard error)") + dot +
               QStringLiteral("difference ") + theory_number(estimate - theory, 4);
    }

    if (!p.american)
        return text + dot + grid_name(p) + QStringLiteral(" ") + theory_number(estimate) + dot +
               QStringLiteral("difference ") + theory_number(estimate - theory, 4);

    QString american = text + dot + grid_name(p) + QStringLiteral(": American") +
                       quantity_name(display) + QStringLiteral(" ") + theory_number(estimate);
    if (!extras.european_root)
        return american;
    const FdmNode& european = *extras.european_root;
    // The premium comes from the option values even when delta or gamma is displayed: 6.09
    // American and 5.57 European give 0.52.
    return american + dot + QStringLiteral("European") + quantity_name(display) +
           QStringLiteral(" ") + theory_number(shown(european, display)) + dot +
           QStringLiteral("early-exercise premium ") +
           theory_number(root->value - european.value, 4);
}
