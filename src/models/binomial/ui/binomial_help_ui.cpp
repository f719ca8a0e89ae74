// The binomial window's help table.

#include "models/binomial/ui/binomial_form.h"

#include "platform/controls.h"

// What each control means: its tooltip, its accessible description and its name on the help
// page and in a saved picture's caption.
std::vector<ControlHelp> TBinomialForm::help_table() {
    // Builds one table entry for a control. The two defaults suit a plain input box: no item
    // texts, and parameter true. Item texts are given for the radio groups alone. Parameter is
    // false for the two buttons, for "log scale", which this window does not offer, and for
    // "Scroll type", which changes the view and no number of the lattice. Because parameter comes
    // after items, an entry without item texts has to pass an empty list before it can say false,
    // hence the {} in front of it for the buttons.
    const auto entry = [](QWidget* control, const QString& name, const QString& text,
                          const QStringList& items = {}, bool parameter = true) {
        // The values are matched to ControlHelp by position, so their order has to follow that
        // type; the empty braces fill the place between items and parameter, which no entry of
        // this window uses. The entry takes the control's pointer as it stands, and the class
        // gives those pointers no initial value, so the table may be asked for only after the
        // controls have been created.
        return ControlHelp{control, name, text, items, {}, parameter};
    };
    // Each radio group's texts must stand in the order of its items: hedge_display is 2, and item
    // 2 of Display, counted from 0, is the hedge ratio. The formulas are plain text, so a change
    // to the lattice's arithmetic needs the same change here. For example, T = 1, n = 4, σ = 0.2
    // and μ = 0 give dt = 0.25, u = e^0.1 = 1.1052 and d = e^-0.1 = 0.9048; with r = 0.05, q =
    // (1.0126 - 0.9048) / (1.1052 - 0.9048) = 0.538.
    return {
        entry(Edit1, QStringLiteral("T"),
              QStringLiteral("term of the lattice T, years, > 0: n steps of dt = T / n")),
        entry(SpinEdit1, QStringLiteral("n"),
              QStringLiteral("number of time steps n, 1 .. 100: dt = T / n, node (i, j) at time "
                             "i dt")),
        entry(Edit2, QStringLiteral("u"),
              QStringLiteral("factor of an up move u, > 0 and \u2260 d: S(i, j) = S0 "
                             "u^(i\u2212j) d^j; q = (e^(r dt) \u2212 d) / (u \u2212 d)")),
        entry(Edit3, QStringLiteral("d"),
              QStringLiteral("factor of a down move d, > 0 and \u2260 u; q lies in [0, 1] when "
                             "d \u2264 e^(r dt) \u2264 u: S(i, j) = S0 u^(i\u2212j) d^j")),
        entry(Edit4, QStringLiteral("S0"),
              QStringLiteral("share price at time 0 S0, > 0: the root of the lattice")),
        entry(Edit6, QStringLiteral("r"),
              QStringLiteral("riskless rate r, per year, continuously compounded: one step "
                             "discounts by e^(\u2212r dt); q = (e^(r dt) \u2212 d) / "
                             "(u \u2212 d)")),
        entry(Edit8, QStringLiteral("\u03bc"),
              QStringLiteral("drift \u03bc of ln S, per year, for Calc u,d and Auto adjust: "
                             "u = e^(\u03c3\u221adt + \u03bc dt), d = e^(\u03bc dt \u2212 "
                             "\u03c3\u221adt)")),
        entry(Edit9, QStringLiteral("\u03c3"),
              QStringLiteral("volatility \u03c3 of ln S, per year, > 0, for Calc u,d and Auto "
                             "adjust (u = e^(\u03c3\u221adt + \u03bc dt)) and the "
                             "Black\u2013Scholes value of the theory line")),
        entry(CheckBox2, QStringLiteral("Auto adjust"),
              QStringLiteral("on: every change of n, and every step of T, \u03bc or \u03c3, "
                             "first recomputes u and d from \u03bc, \u03c3, T and n, as Calc "
                             "u,d does")),
        entry(Button1, QStringLiteral("Refresh"),
              QStringLiteral("draws the lattice again with the numbers in the boxes, then the "
                             "distribution window"),
              {}, false),
        entry(Button2, QStringLiteral("Calc u,d"),
              QStringLiteral("writes u = e^(\u03c3\u221adt + \u03bc dt) and d = e^(\u03bc dt "
                             "\u2212 \u03c3\u221adt), dt = T / n, into their boxes"),
              {}, false),
        entry(RadioGroup1, QStringLiteral("Display"),
              QStringLiteral("what each node's label shows"),
              {QStringLiteral("share price S(i, j) = S0 u^(i\u2212j) d^j"),
               QStringLiteral("option value V(i, j) = e^(\u2212r dt) (q V(i+1, j) + (1 \u2212 "
                              "q) V(i+1, j+1))"),
               QStringLiteral("hedge ratio H(i, j) = (V(i+1, j) \u2212 V(i+1, j+1)) / "
                              "(S(i+1, j) \u2212 S(i+1, j+1)), shares held over the next step"),
               QStringLiteral("probability of the node with up and down equally likely, "
                              "P(i, j) = C(i, j) 0.5^i; mean and sd of S at expiry under P"),
               QStringLiteral("risk-neutral probability of the node, Q(i, j) = C(i, j) "
                              "q^(i\u2212j) (1 \u2212 q)^j; mean and sd of S at expiry under Q"),
               QStringLiteral("Radon\u2013Nikodym derivative dQ/dP = Q(i, j) / P(i, j)")}),
        entry(RadioGroup2, QStringLiteral("Option type"),
              QStringLiteral("the option valued on the lattice, by its payoff at expiry"),
              {QStringLiteral("call: pays max(S \u2212 K, 0) at expiry"),
               QStringLiteral("put: pays max(K \u2212 S, 0) at expiry"),
               QStringLiteral("binary: pays 1 if S \u2265 K at expiry, else 0"),
               QStringLiteral("binary band: pays 1 if K \u2264 S \u2264 L at expiry, else 0 "
                              "(L in the K2 box)")}),
        entry(Edit5, QStringLiteral("K"),
              QStringLiteral("strike K, in units of the share price: call max(S \u2212 K, 0), "
                             "put max(K \u2212 S, 0), binaries from K up")),
        entry(Edit7, QStringLiteral("K2"),
              QStringLiteral("upper strike L of Binary [K, L], \u2265 K: pays 1 if K \u2264 S "
                             "\u2264 L at expiry")),
        entry(CheckBox3, QStringLiteral("American"),
              QStringLiteral("on: the holder may exercise at any node, V = max(e^(\u2212r dt) "
                             "(q V_up + (1 \u2212 q) V_down), payoff(S)); exercise nodes are "
                             "drawn as cyan squares. Offered for calls and puts only: a binary "
                             "exercised early would be another option")),
        entry(CheckBox1, QStringLiteral("log scale"),
              QStringLiteral("logarithms of the prices and values in the labels; not offered "
                             "in this window, so it stays off"),
              {}, false),
        entry(RadioGroup3, QStringLiteral("Scroll type"),
              QStringLiteral("what the mouse wheel zooms; a drag pans both axes"),
              {QStringLiteral("the wheel zooms time and price"),
               QStringLiteral("the wheel zooms only time (x axis)"),
               QStringLiteral("the wheel zooms only the share price (y axis)")},
              false),
    };
}
