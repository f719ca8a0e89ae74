/*
 * Builds the help tables for the controls of three windows, one function per window. Each entry
 * ties a control to its caption and to a text giving its effect, range or formula; the pie window
 * hands its table to set_control_help in FormCreate. The entries hold the form's own control
 * members, so a form must have created its controls before its function is called. The texts
 * repeat rules carried out elsewhere and have to be changed along with them.
 */
#include "models/portfolio/ui/portfolio_help_ui.h"

#include "models/portfolio/ui/correlation_form.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "platform/controls.h"

std::vector<ControlHelp> mean_var_help(TMeanVarForm& f) {
    // The three colour boxes share this text, with the channel's name put in for %1. An example of
    // the carry: red 300 with green 0 is 44 + 256, which shows as red 44 and green 1.
    const auto colour_text = [](const char* channel) {
        return QStringLiteral("%1 of the crosses of the portfolios made from now on, 0 to 255: "
                              "colour = R + 256 G + 65536 B, so a value beyond 255 carries into "
                              "the next channel")
            .arg(QString::fromLatin1(channel));
    };
    std::vector<ControlHelp> t;
    // The four texts follow the order of TMeanVarForm::Mode, from EnterAsset at 0 to SelectAsset
    // at 3, and must be reordered with it. On moving an asset: a covariance of 0.01 between
    // standard deviations 0.2 and 0.25 is a correlation of 0.2; moving the first to 0.4 leaves the
    // covariance and halves the correlation to 0.1.
    t.push_back(
        {f.RadioGroup1,
         QStringLiteral("Mode"),
         QStringLiteral("what a press on the plane does; read at every press"),
         {QStringLiteral("a press adds an asset at the point: standard deviation σ across and "
                         "expected return μ up, both in percent; variance σ², no covariance with "
                         "the other assets; at most 100 assets"),
          QStringLiteral("a press removes the nearest asset; the assets after it move up one "
                         "position and take its colour; portfolios keep pairing weight i with "
                         "the asset at position i"),
          QStringLiteral("press near an asset and release where it should go: its mean and "
                         "standard deviation change, its covariances stay, so its "
                         "correlations change"),
          QStringLiteral("a press shows the nearest portfolio in the weights chart")},
         {},
         false});
    t.push_back({f.CheckBox1,
                 QStringLiteral("Risk free asset present"),
                 QStringLiteral("on: each new random portfolio puts a uniform random weight w₀ "
                                "in 0..1 on the risk-free asset, and the frontier may hold it "
                                "(0 ≤ w₀ ≤ 1, no borrowing); off: w₀ = 0"),
                 {},
                 {},
                 true});
    // For the mean formula: w₀ = 0.4 at a rate of 5 and one asset of weight 0.6 at 10 give 2 + 6 =
    // 8 percent. The rate does not enter the variance.
    t.push_back({f.Edit1,
                 QStringLiteral("Risk free rate"),
                 QStringLiteral("rate r of the risk-free asset, percent, any number; it has no "
                                "variance: mean = w₀ r + Σ wᵢ μᵢ, variance = Σᵢ Σⱼ wᵢ wⱼ covᵢⱼ"),
                 {},
                 {},
                 true});
    t.push_back({f.SpinEdit1,
                 QStringLiteral("count"),
                 QStringLiteral("how many random portfolios \"Multiple portfolios\" makes, 1 to "
                                "10000"),
                 {},
                 {},
                 true});
    // The member numbers do not follow the channels: green is SpinEdit4 and blue is SpinEdit3.
    t.push_back({f.SpinEdit2, QStringLiteral("R"), colour_text("red"), {}, {}, false});
    t.push_back({f.SpinEdit4, QStringLiteral("G"), colour_text("green"), {}, {}, false});
    t.push_back({f.SpinEdit3, QStringLiteral("B"), colour_text("blue"), {}, {}, false});
    // "As above" points to the text of the "Risk free asset present" entry, so that entry has to
    // stay ahead of this one.
    t.push_back({f.Button1,
                 QStringLiteral("Random portfolio"),
                 QStringLiteral("one portfolio with random weights over all the assets: w₀ as "
                                "above, then the rest 1 − w₀ split uniformly at random among the "
                                "assets; drawn at once and shown in the weights chart"),
                 {},
                 {},
                 false});
    t.push_back({f.Button2,
                 QStringLiteral("Multiple portfolios"),
                 QStringLiteral("count random portfolios at once; the weights chart keeps what "
                                "it shows"),
                 {},
                 {},
                 false});
    t.push_back({f.Button3,
                 QStringLiteral("Clear portfolios"),
                 QStringLiteral("removes every portfolio from the plane"),
                 {},
                 {},
                 false});
    // Both comparisons in this rule are strict: a portfolio with mean 8 and sd 12 goes when
    // another has mean 9 and sd 11, but one with mean 9 and sd 12 does not remove it.
    t.push_back({f.Button4,
                 QStringLiteral("Evolve 1"),
                 QStringLiteral("removes every portfolio that another one beats on both counts: "
                                "a higher mean and a lower standard deviation"),
                 {},
                 {},
                 false});
    // The last asset takes the rest so that the weights keep their sum: if the others together
    // gain 0.0003, it gives up 0.0003.
    t.push_back({f.Button5,
                 QStringLiteral("Evolve 2"),
                 QStringLiteral("starts or stops a search: at every tick each portfolio tries "
                                "weights moved by at most ±0.0005 (the last asset takes the "
                                "rest) and keeps them when its mean rises and its standard "
                                "deviation falls"),
                 {},
                 {},
                 false});
    return t;
}

std::vector<ControlHelp> pie_help(TPieForm& f) {
    std::vector<ControlHelp> table;
    // The division by 100 is the one Button1Click makes. A value of -50 gives w₀ = -0.5 and leaves
    // 1.5 to the assets; 120 gives w₀ = 1.2 and leaves them -0.2.
    table.push_back({f.SpinEdit1,
                     QStringLiteral("Risk free asset %"),
                     QStringLiteral("weight of the risk-free asset in the next portfolio you "
                                    "define, in percent: w₀ = value / 100, and the assets share "
                                    "1 − w₀. 0 to 100 splits without borrowing; below 0 borrows "
                                    "at the risk-free rate, above 100 sells the assets short"),
                     {},
                     {},
                     true});
    // Three assets take two clicks: boundaries at 0.30 and 0.55 of the height give shares of 0.30,
    // 0.25 and 0.45 of the risky part. A single asset takes none, the case Button1Click finishes
    // at once.
    table.push_back({f.Button1,
                     QStringLiteral("User defn portfolio"),
                     QStringLiteral("starts a portfolio of your own over the current assets: "
                                    "click the chart n − 1 times from the top down to place the "
                                    "boundaries between the assets' bands; the last asset takes "
                                    "the rest, and the portfolio joins the mean-variance plane"),
                     {},
                     {},
                     false});
    return table;
}

std::vector<ControlHelp> correlation_help(TCorrelationForm& f) {
    std::vector<ControlHelp> t;
    // With ρ = 0.5 and standard deviations 0.2 and 0.3 the covariance is 0.03. Outside the range,
    // ρ = -1.5 for two assets of equal σ held half and half gives a variance of (2σ² - 3σ²) / 4 =
    // -0.25σ², which has no real square root to show as sd.
    t.push_back({f.Edit1,
                 QStringLiteral("ρ"),
                 QStringLiteral("the correlation that \"Set all corr\" gives every pair of "
                                "assets, −1 to 1: covᵢⱼ = ρ σᵢ σⱼ. A value outside that range "
                                "can make a portfolio's variance negative, shown as sd 0"),
                 {},
                 {},
                 true});
    t.push_back({f.Button1,
                 QStringLiteral("Refresh"),
                 QStringLiteral("draws the table again, after assets were entered, moved or "
                                "deleted in the mean-variance window"),
                 {},
                 {},
                 false});
    // The button reads ρ from the box described first in this table. Because σ stays fixed, it is
    // the covariances between different assets that change, not the variances.
    t.push_back({f.Button2,
                 QStringLiteral("Set all corr"),
                 QStringLiteral("sets the correlation of every pair of assets to ρ, keeping "
                                "each asset's standard deviation"),
                 {},
                 {},
                 false});
    return t;
}
