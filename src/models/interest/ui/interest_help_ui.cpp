// What each control of the short-rate window means, for its tooltip and the help page's table.

#include "models/interest/ui/interest_rate_form.h"

#include "platform/control_help.h"
#include "platform/controls.h"

namespace {
// The tooltips of a, b and sigma for each model: what the box is in that model's equation.
struct ModelTexts {
    // The three members point to string literals, which live as long as the program, so the struct
    // can be returned by value without owning anything. The texts hold letters such as σ and θ,
    // and help_table therefore reads them as UTF-8.
    const char* a;
    // Filled in for models that ignore b as well: the box keeps its entry in the table, and the
    // text then says that it is not used.
    const char* b;
    // The texts ask for σ > 0 when λ ≠ 0 because the shift s = √dt · λ / σ divides by it. With dt
    // = 0.01, λ = 0.002 and σ = 0.02, s is 0.01.
    const char* sigma;
};

ModelTexts model_texts(RateModel model) {
    // The strings are matched to the members by position alone: a, b, sigma. Two of them swapped
    // would still compile and put the wrong tooltip on a box. The equations must agree with
    // rate_increment, which does the stepping.
    switch (model) {
    case RateModel::RendlemanBartter:
        // Both terms are multiplied by r, so a rate of 0 stays at 0 whatever a and σ are.
        return {"growth rate a of the rate, per year, any sign: dr = a r dt + σ r dW",
                "long-run level b: not used by Rendleman-Bartter",
                "relative volatility σ, per √year, ≥ 0 (> 0 when λ ≠ 0): dr = a r dt + σ r dW"};
    case RateModel::Vasicek:
        // The drift changes sign at b: with a = 0.5 and b = 0.02, a rate of 0.06 is pulled down by
        // 0.02 per year. The noise does not depend on r, so the rate can go below 0.
        return {"speed of mean reversion a, per year, > 0: dr = a (b − r) dt + σ dW",
                "long-run level b of the rate, per year (0.02 is 2 %): dr = a (b − r) dt + σ dW",
                "volatility σ of the rate, per √year, ≥ 0 (> 0 when λ ≠ 0): "
                "dr = a (b − r) dt + σ dW"};
    case RateModel::CoxIngersollRoss:
        // "No noise while r ≤ 0" describes the square root being taken as 0 in rate_increment. The
        // drift goes on: with a = 0.5, b = 0.02 and r = −0.01 it is +0.015 per year, which lifts
        // the rate again. The limits on a and b are told to the reader here; as declared for the
        // window's state, both boxes accept any number.
        return {"speed of mean reversion a, per year, > 0: dr = a (b − r) dt + σ √r dW",
                "long-run level b of the rate, per year (0.02 is 2 %), ≥ 0: "
                "dr = a (b − r) dt + σ √r dW",
                "volatility σ, per √year, ≥ 0 (> 0 when λ ≠ 0): dr = a (b − r) dt + σ √r dW, "
                "no noise while r ≤ 0"};
    case RateModel::HullWhite:
        // θ(t) takes the place of b in the drift; replay_rate_path reads it column by column, so
        // the level can differ at every step.
        return {"speed of mean reversion a, per year, > 0: dr = a (θ(t) − r) dt + σ dW, θ the "
                "central tendency",
                "long-run level b: not used by Hull-White, whose level θ(t) is the central "
                "tendency drawn with the pen",
                "volatility σ of the rate, per √year, ≥ 0 (> 0 when λ ≠ 0): "
                "dr = a (θ(t) − r) dt + σ dW"};
    // Merton's texts also serve a value without a case, so a new model needs its own case to be
    // described correctly.
    default:
        // Here a is a change of the rate itself, hence per year per year: a = 0.001 moves the rate
        // by 0.01 over ten years, noise apart.
        return {"drift a of the rate, per year per year, any sign: dr = a dt + σ dW",
                "long-run level b: not used by Merton",
                "volatility σ of the rate, per √year, ≥ 0 (> 0 when λ ≠ 0): dr = a dt + σ dW"};
    }
}

// By default an entry is a parameter without a list of choices. One that is not a parameter but is
// no button either, such as the number of simulations, passes {} for the items to reach the last
// argument.
ControlHelp help_entry(QWidget* control, const QString& name, const QString& text,
                       const QStringList& items = {}, bool parameter = true) {
    return ControlHelp(control, name, text, items, {}, parameter);
}

// Buttons hold no value, so they are entered without choices and not as parameters.
ControlHelp button_entry(QWidget* control, const QString& name, const QString& text) {
    return help_entry(control, name, text, {}, false);
}
} // namespace

// Builds the table afresh from the model selected at the time of the call. After a change of model
// the entries of a, b and σ are out of date until the table is asked for again. The control
// pointers go into the entries, so the controls must exist by then.
std::vector<ControlHelp> TInterestRateForm::help_table() const {
    const ModelTexts m = model_texts(selected_model());
    // The choices of "Price form" stand in the order of their item numbers: panel_values takes
    // item 0 as roll up and anything else, including none chosen, as discounting back. With λ = 0
    // and a constant rate of 0.03, a nominal of 100 at time 10 discounts to 100 · exp(−0.3) ≈
    // 74.08, and rolling 74.08 up along the same path gives 100 again.
    return {
        help_entry(
            RadioGroup1, QStringLiteral("Model"),
            QStringLiteral("short-rate model of the next paths, each drawn in its model's colour"),
            {QStringLiteral("Rendleman-Bartter: dr = a r dt + σ r dW, growth with relative noise"),
             QStringLiteral("Vasicek: dr = a (b − r) dt + σ dW, reverts to the level b"),
             QStringLiteral(
                 "Cox-Ingersoll-Ross: dr = a (b − r) dt + σ √r dW, noise shrinks near 0"),
             QStringLiteral("Hull-White: dr = a (θ(t) − r) dt + σ dW, θ the central tendency "
                            "drawn with the pen"),
             QStringLiteral("Merton: dr = a dt + σ dW, a straight drift with noise")}),
        help_entry(Edit1, QStringLiteral("a"), QString::fromUtf8(m.a)),
        help_entry(Edit2, QStringLiteral("b"), QString::fromUtf8(m.b)),
        help_entry(Edit5, QStringLiteral("r"),
                   QStringLiteral("starting rate r(0) of the next paths, per year (0.02 is 2 %), "
                                  "any value: the first step starts from it")),
        help_entry(Edit3, QStringLiteral("σ"), QString::fromUtf8(m.sigma)),
        button_entry(SpeedButton1, QStringLiteral("Draw central tendency"),
                     QStringLiteral("Draw central tendency: while down, drag on the plot to draw "
                                    "the Hull-White level θ(t), in rate per year against time")),
        button_entry(Button1, QStringLiteral("Simulation"),
                     QStringLiteral("simulates one path with the model and parameters above")),
        button_entry(Button2, QStringLiteral("Multiple simulations"),
                     QStringLiteral("simulates as many paths as the box below says")),
        help_entry(Edit4, QStringLiteral("simulations"),
                   QStringLiteral("number of paths \"Multiple simulations\" adds, a whole number; "
                                  "at most 2000 paths are stored in all"),
                   {}, false),
        button_entry(Button7, QStringLiteral("Clear"),
                     QStringLiteral("forgets the stored paths, here and in the price window")),
        button_entry(Button3, QStringLiteral("Price Form"),
                     QStringLiteral("shows the bond price window under this one")),
        help_entry(
            Edit6, QStringLiteral("nominal"),
            QStringLiteral("nominal paid at time 10, in money units: discounted back along "
                           "each path, its price at time 0 is nominal · exp(−Σ (r − s) dt)")),
        help_entry(
            Edit7, QStringLiteral("price"),
            QStringLiteral("price at time 0, in money units: the start of \"Price roll up\", "
                           "P(t + dt) = P(t) · exp(r dt − s), and the target of "
                           "\"Fit to price\"")),
        help_entry(
            RadioGroup2, QStringLiteral("Price form"),
            QStringLiteral("how each path's bond price curve is made (none chosen: discount back)"),
            {QStringLiteral("Price roll up: the price at time 0 grown along the path, "
                            "P(t + dt) = P(t) · exp(r dt − s)"),
             QStringLiteral("Discount back: the nominal at time 10 discounted along the path, "
                            "P(t − dt) = P(t) · exp(−(r − s) dt)")}),
        button_entry(Button4, QStringLiteral("calc mean"),
                     QStringLiteral("mean discounted price at time 0 of the stored paths, written "
                                    "under Mean and marked by an arrow in the price window")),
        button_entry(
            Button5, QStringLiteral("dBt shift"),
            QStringLiteral("recomputes every price curve with the shift λ, then the mean")),
        button_entry(Button6, QStringLiteral("Fit to price"),
                     QStringLiteral("searches for the λ at which the mean discounted price equals "
                                    "price")),
        help_entry(Edit8, QStringLiteral("λ"),
                   QStringLiteral("shift λ of the driving increments (market price of risk), any "
                                  "value, > 0 raises prices: each step is discounted at r − s, "
                                  "s = √dt · λ / σ")),
    };
}
