/*
 * Builds the help entries of the Heston window from a live form, tying each control's pointer to
 * its name and explanation. Small local factories fix what a kind of control carries: a box has a
 * name and a text, while a track bar adds a callback that turns its position into a grid
 * coordinate on request. The two track bar texts are functions of their own because the form also
 * appends them to the bars' hints at each paint that finds a table. The form's controls must exist
 * before the table is built, and the form must outlive the callbacks, which refer to it.
 */
#include "models/heston/ui/heston_help_ui.h"

#include "models/heston/ui/heston_form.h"
#include "models/heston/ui/heston_theory_ui.h"
#include "numeric/errors.h"
#include "platform/control_help.h"
#include "platform/controls.h"

// For example, from -0.5 with step 0.05, position 12 stands for -0.5 + 12 * 0.05 = 0.1. The mix of
// B and A keeps unit variance for independent standard normal shocks, since the squared weights
// add up to 1: rho = 0.6 gives 0.6 B + 0.8 A. Beyond -1 or 1 the root would be of a negative
// number, hence the stated range.
QString heston_rho_track_text() {
    return QStringLiteral(
        "correlation \u03c1 of the grid point shown, between \u22121 and 1: \u03c1 = \u03c1 from + "
        "position \u00b7 \u03c1 step of the last Monte Carlo (top = first); it correlates the "
        "price's shock B with the variance's \u03c1 B + \u221a(1 \u2212 \u03c1\u00b2) A");
}

// From 0 with step 0.2, position 5 stands for a gamma of 1. The starred values are the ones
// adjusted by lambda, as the kappa and theta entries of the table spell out.
QString heston_gamma_track_text() {
    return QStringLiteral(
        "volatility of volatility \u03b3 of the grid point shown, per \u221ayear: \u03b3 = "
        "\u03b3 from + position \u00b7 \u03b3 step of the last Monte Carlo (top = first); "
        "dV = \u03ba* (\u03b8* \u2212 V) dt + \u03b3 \u221aV dW\u2082");
}

// The entries follow the panel's groups: rho, gamma, the model values, the run settings, the
// buttons, then the drawing and option choices. A control added to the form needs an entry of its
// own here.
std::vector<ControlHelp> heston_help_table(THestonForm& form) {
    const auto box = [](EditBox* control, const QString& name, const QString& text) {
        return ControlHelp(control, name, text);
    };
    // A track bar's caption value is the grid coordinate it stands for.
    const auto track = [&form](TrackBar* control, const QString& name, const QString& text,
                               bool is_rho) {
        // The control and is_rho are captured by value because they are parameters that end with
        // this call; the form is captured by reference and is looked at afresh each time the
        // callback runs.
        return ControlHelp(control, name, text, {}, [&form, control, is_rho] {
            try {
                // Asked for at each call, so the caption follows the grid of the latest sweep, or
                // the typed grid before the first.
                const HestonGrid g = form.shown_grid();
                return heston_coordinate_text(is_rho ? g.rho(control->position())
                                                     : g.gamma(control->position()));
            } catch (const Exception&) {
                // Before the first sweep shown_grid converts the boxes and throws on text that is
                // not a number. The caption then falls back to the bare index, such as "10", so
                // the help stays usable while a box is being edited.
                return QString::number(control->position());
            }
        });
    };
    // A button has neither choices nor a value to report, so both arguments are passed empty to
    // reach the final flag.
    const auto button = [](PushButton* control, const QString& name, const QString& text) {
        return ControlHelp(control, name, text, {}, {}, false);
    };
    // The numbers stay the same because paint_grid_point uses the check box only to choose between
    // draw_curve and draw_histogram; the labels are computed from the table either way.
    const ControlHelp line(form.CheckBox1, QStringLiteral("Line"),
                           QStringLiteral("draw the shown counts as an orange line through the "
                                          "bins instead of a histogram of light blue bars; the "
                                          "numbers stay the same"));
    // The two choice texts must keep the order of RadioGroup1's items, where index 0 is the call.
    // With K = 106 and a final price of 110 the call pays 4 and the put 0; at r = 0.05 and a term
    // of 0.25 the discount factor is e^(-0.0125), about 0.9876.
    const ControlHelp option(
        form.RadioGroup1, QStringLiteral("Option type"),
        QStringLiteral("the option that the labels and the theory line value at the strike K, "
                       "discounted by e^(\u2212r\u03c4)"),
        {QStringLiteral("Call: pays max(S \u2212 K, 0) at the term \u03c4"),
         QStringLiteral("Put: pays max(K \u2212 S, 0) at the term \u03c4")});
    // Some of these formulas traced with the form's defaults: kappa 1.5 and lambda 0.01 give
    // kappa* = 1.51 and theta* = 1.5 * 0.04 / 1.51, about 0.0397. A term of 0.25 with h = 0.002740
    // gives 91 steps, so the paths cover 0.24934 years while the discount uses the full 0.25.
    return {
        box(form.rhofromedit, QStringLiteral("\u03c1 from"),
            QStringLiteral("first correlation \u03c1 of the grid, between \u22121 and 1: "
                           "the i-th is \u03c1 from + i \u00b7 \u03c1 step")),
        box(form.rhotoedit, QStringLiteral("\u03c1 to"),
            QStringLiteral("last correlation \u03c1 of the grid, between \u22121 and 1 (at "
                           "most 101 grid values)")),
        box(form.rhostepedit, QStringLiteral("\u03c1 step"),
            QStringLiteral("step between the grid's correlations, > 0: the i-th is \u03c1 from + "
                           "i \u00b7 \u03c1 step")),
        track(form.rhotrack, QStringLiteral("\u03c1"), heston_rho_track_text(), true),
        box(form.gammafromedit, QStringLiteral("\u03b3 from"),
            QStringLiteral("first volatility of volatility \u03b3 of the grid, per \u221ayear, "
                           "\u2265 0: the j-th is \u03b3 from + j \u00b7 \u03b3 step")),
        box(form.gammatoedit, QStringLiteral("\u03b3 to"),
            QStringLiteral("last volatility of volatility \u03b3 of the grid, per \u221ayear "
                           "(at most 101 grid values)")),
        box(form.gammastepedit, QStringLiteral("\u03b3 step"),
            QStringLiteral("step between the grid's volatilities of volatility, > 0: the j-th is "
                           "\u03b3 from + j \u00b7 \u03b3 step")),
        track(form.gammatrack, QStringLiteral("\u03b3"), heston_gamma_track_text(), false),
        box(form.V0edit, QStringLiteral("V\u2080"),
            QStringLiteral("initial variance V\u2080, per year (0.04 is a volatility of 20 %), "
                           "\u2265 0: the variance V starts at V\u2080")),
        box(form.S0edit, QStringLiteral("S\u2080"),
            QStringLiteral("initial share price S\u2080, > 0: every path starts at S\u2080")),
        box(form.redit, QStringLiteral("r"),
            QStringLiteral("risk-free rate r, per year, continuously compounded: "
                           "dS = r S dt + \u221aV S dW\u2081, and the payoff is discounted by "
                           "e^(\u2212r\u03c4)")),
        box(form.lambdaedit, QStringLiteral("\u03bb"),
            QStringLiteral("market price of volatility risk \u03bb, per year, \u03ba + \u03bb "
                           "\u2260 0: the variance reverts at \u03ba* = \u03ba + \u03bb to "
                           "\u03b8* = \u03ba\u03b8 / (\u03ba + \u03bb)")),
        box(form.kappaedit, QStringLiteral("\u03ba"),
            QStringLiteral("speed of mean reversion \u03ba of the variance, per year, > 0: "
                           "dV = \u03ba* (\u03b8* \u2212 V) dt + \u03b3 \u221aV dW\u2082, "
                           "\u03ba* = \u03ba + \u03bb")),
        box(form.thetaedit, QStringLiteral("\u03b8"),
            QStringLiteral("long-run variance \u03b8, per year, \u2265 0: the level V reverts "
                           "to, \u03b8* = \u03ba\u03b8 / (\u03ba + \u03bb) under the pricing "
                           "measure")),
        box(form.hedit, QStringLiteral("h"),
            QStringLiteral("Euler step h, years, > 0 (0.002740 is about a day): m = "
                           "trunc(\u03c4 / h) steps of S += r S h + \u221aV S \u221ah B, at "
                           "most 10001")),
        box(form.tauedit, QStringLiteral("\u03c4"),
            QStringLiteral("term \u03c4, years, \u2265 h: the paths run m h = trunc(\u03c4 / h) "
                           "h years and the payoff is discounted over \u03c4")),
        box(form.nedit, QStringLiteral("n"),
            QStringLiteral("number of runs n at every grid point, a whole number \u2265 0 (the "
                           "convergence chart needs 2): n paths of m steps each")),
        button(form.Button1, QStringLiteral("Monte Carlo"),
               QStringLiteral("simulate n runs at every grid point (\u03c1, \u03b3) and count "
                              "the final prices in each point's table")),
        button(form.Button3, QStringLiteral("Refresh"),
               QStringLiteral("draw again: a changed strike K takes effect")),
        button(form.Button2, QStringLiteral("Smooth"),
               QStringLiteral("smooth every histogram of the grid once: each bin becomes half "
                              "itself plus a quarter of each neighbour")),
        line,
        option,
        box(form.Kedit, QStringLiteral("K"),
            QStringLiteral("strike K of the option, > 0: a call pays max(S \u2212 K, 0) and a "
                           "put max(K \u2212 S, 0) at the term; read at every repaint")),
    };
}
