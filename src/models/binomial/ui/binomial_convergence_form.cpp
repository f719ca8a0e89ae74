/*
 * Builds the convergence chart of the binomial window from values that the session computes. An
 * edit of N or a click on the box leads to recompute; compute then reads the setting, asks the
 * session for the result, chooses either the values or their errors as points, splits them by
 * parity and adds the theory line. The form itself holds only N and the error switch, while the
 * option and market inputs come from the session.
 */
#include "models/binomial/ui/binomial_convergence_form.h"

#include "models/binomial/model/binomial_session.h"
#include "numeric/black_scholes.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "plot/theory_line.h"

#include <cmath>
#include <cstddef>

namespace {
const QString dot = QStringLiteral(" \u00b7 ");

QString option_text(OptionType type, bool hedge) {
    // Call is the starting value, so a type of none is also named a call, which agrees with the
    // notice theory_text puts in front.
    BlackScholesOption option = BlackScholesOption::call;
    if (type == OptionType::put)
        option = BlackScholesOption::put;
    else if (type == OptionType::binary_above)
        option = BlackScholesOption::binary_above;
    else if (type == OptionType::binary_band)
        option = BlackScholesOption::binary_band;
    return QString::fromUtf8(option_name(option)) + (hedge ? QStringLiteral(" \u0394") : QString());
}

// Odd and even n as two series of (x, y) points; points that a logarithmic axis cannot show
// (y = 0) are left out.
void add_parity_series(ConvergenceChart& chart, const std::vector<double>& x,
                       const std::vector<double>& y, bool positive_only) {
    ConvergenceSeries odd;
    odd.name = QStringLiteral("odd n");
    odd.colour = TBinomialConvergenceForm::odd_colour();
    ConvergenceSeries even;
    even.name = QStringLiteral("even n");
    even.colour = TBinomialConvergenceForm::even_colour();
    for (std::size_t k = 0; k < x.size(); ++k) {
        // Written as a negation so that a NaN is dropped along with zero and negative values.
        if (positive_only && !(y[k] > 0))
            continue;
        // x holds whole step counts as doubles, so the cast loses nothing: 7 % 2 is 1 and goes to
        // odd, 8 % 2 is 0 and goes to even.
        ConvergenceSeries& s = static_cast<long long>(x[k]) % 2 == 1 ? odd : even;
        s.x.push_back(x[k]);
        s.value.push_back(y[k]);
    }
    // Crosses at the points while they stand apart.
    odd.marked = even.marked = x.size() <= 100;
    chart.series.push_back(std::move(odd));
    chart.series.push_back(std::move(even));
}

// Builds the line from optional pieces: a missing Black–Scholes value or order is replaced by
// words and never dereferenced. The result must hold at least one value, because the last one is
// quoted.
QString theory_text(const ConvergenceResult& r, const ConvergenceSetting& s, bool chosen) {
    const QString name = option_text(r.option, s.hedge);
    QString text = chosen ? QString() : QStringLiteral("no option type chosen: call") + dot;
    const QString bs =
        r.black_scholes ? theory_number(*r.black_scholes) : QStringLiteral("not available");
    const QString last = QStringLiteral("n = ") + QString::number(r.steps) + QStringLiteral(": ") +
                         theory_number(r.value.back());
    const QString order =
        r.order ? order_text(QStringLiteral("n"), *r.order) : QStringLiteral("no order yet");
    // The first two methods name Black–Scholes as the limit. The whole lattice does not: there the
    // European value is only a comparison, and the order comes from differences between lattices.
    switch (r.method) {
    case ConvergenceMethod::terminal_sum:
        text += QStringLiteral("limit Black\u2013Scholes ") + name + QStringLiteral(" = ") + bs +
                dot + last + dot + order;
        break;
    case ConvergenceMethod::never_exercised:
        text += QStringLiteral("American call, never exercised early with r \u2265 0: limit "
                               "Black\u2013Scholes ") +
                name + QStringLiteral(" = ") + bs + dot + last + dot + order;
        break;
    case ConvergenceMethod::whole_lattice:
        text += QStringLiteral("American ") + name + QStringLiteral(" on whole lattices");
        // The result may stop short of the requested N, and the text then states the range
        // actually covered.
        if (r.steps < s.N)
            text += QStringLiteral(", n \u2264 ") + QString::number(r.steps);
        text += dot + last + QStringLiteral(", above European Black\u2013Scholes ") + bs + dot +
                order + QStringLiteral(" from V(2n) \u2212 V(n)");
        break;
    }
    if (r.last_q_outside > 0)
        text += dot + QStringLiteral("q outside [0, 1] for some n \u2264 ") +
                QString::number(r.last_q_outside) + QStringLiteral(" (arbitrage)");
    return text;
}
} // namespace

TBinomialConvergenceForm::TBinomialConvergenceForm(BinomialSession& session)
    : ConvergenceForm(QStringLiteral("Binomial convergence"),
                      QStringLiteral("binomial_convergence"), 33, 760, 480),
      session_(session) {
    QWidget* p = TopPanel;
    Label1 = new Label(p, 8, 8, QStringLiteral("N"));
    Edit1 = new EditBox(p, 24, 6, 57, QString::number(default_convergence_steps));
    CheckBox1 = new CheckBox(p, 96, 8, QStringLiteral("Error, log\u2013log"), 113);
    // Both handlers are attached once both controls exist, since a recompute reads the two of
    // them.
    Edit1->OnChange = [this] { recompute(); };
    CheckBox1->OnClick = [this] { recompute(); };
}

void TBinomialConvergenceForm::FormCreate() {
    ConvergenceForm::FormCreate();
    set_control_help(*this, help_table());
    set_help_page(*this, QStringLiteral("binomial_convergence.html"));
}

std::vector<ControlHelp> TBinomialConvergenceForm::help_table() {
    // Each arg call fills the lowest numbered place still open, so the general maximum must come
    // before the American one.
    return {
        ControlHelp{Edit1,
                    QStringLiteral("N"),
                    QStringLiteral("largest step count N of the chart, a whole number from 1 to "
                                   "%1 (at most %2 for an American put): the lattice's value at "
                                   "time 0 for n = 1 .. N, with u = e^(\u03c3\u221adt + \u03bc "
                                   "dt), d = e^(\u03bc dt \u2212 \u03c3\u221adt), dt = T / n")
                        .arg(max_convergence_steps)
                        .arg(max_american_convergence_steps),
                    {},
                    {},
                    true},
        ControlHelp{CheckBox1,
                    QStringLiteral("Error, log\u2013log"),
                    QStringLiteral("on: |value \u2212 Black\u2013Scholes| against n on "
                                   "logarithmic axes, where error \u221d n^p is a straight line "
                                   "of slope p (American put: |V(2n) \u2212 V(n)|); off: the "
                                   "values against n"),
                    {},
                    {},
                    true},
    };
}

int TBinomialConvergenceForm::odd_colour() {
    return rgb(255, 160, 0);
}

int TBinomialConvergenceForm::even_colour() {
    return rgb(0, 190, 255);
}

// The result lives in the session, so this shows whatever the session computed last.
const std::optional<ConvergenceResult>& TBinomialConvergenceForm::result() const {
    return session_.convergence_result();
}

ConvergenceSetting TBinomialConvergenceForm::read_setting() const {
    // N first: its own box is the one the user is typing in.
    long long N = 0;
    try {
        N = str_to_int(Edit1->text());
    } catch (const Exception&) {
        // Unreadable text is turned into 0 and so takes the same path through
        // checked_convergence_steps as a typed 0.
        N = 0;
    }
    // The argument is evaluated first, so if the check of N throws, the session's recorded inputs
    // are not consulted.
    return session_.chart_setting(checked_convergence_steps(N));
}

ConvergenceChart TBinomialConvergenceForm::compute() {
    const ConvergenceSetting s = read_setting();
    const ConvergenceResult& r = session_.convergence(s);
    const bool whole_lattice = r.method == ConvergenceMethod::whole_lattice;

    ConvergenceChart chart;
    chart.x_name = QStringLiteral("n");
    std::vector<double> x;
    std::vector<double> y;
    if (!CheckBox1->checked()) {
        chart.y_name = s.hedge ? QStringLiteral("hedge ratio") : QStringLiteral("value");
        x.assign(r.n.begin(), r.n.end());
        y = r.value;
        // This may be empty, in which case the chart is given no reference value.
        chart.reference = r.black_scholes;
        chart.reference_name = whole_lattice ? QStringLiteral("European Black\u2013Scholes")
                                             : QStringLiteral("Black\u2013Scholes");
    } else {
        chart.log_x = true;
        chart.log_y = true;
        if (whole_lattice) {
            chart.y_name = QStringLiteral("|V(2n) \u2212 V(n)|");
            // value[n - 1] belongs to step count n, so V(2n) sits at 2n - 1. With 10 steps n runs
            // from 1 to 5, and the last point is |value[9] - value[4]|; with a single step there
            // is no pair and no point. Each difference is plotted at the smaller count n, whose
            // parity also picks its series.
            for (int n = 1; 2 * n <= r.steps; ++n) {
                x.push_back(n);
                y.push_back(std::fabs(r.value[2 * n - 1] - r.value[n - 1]));
            }
        } else if (r.black_scholes) {
            chart.y_name = QStringLiteral("|error|");
            for (std::size_t k = 0; k < r.n.size(); ++k) {
                x.push_back(r.n[k]);
                y.push_back(std::fabs(r.value[k] - *r.black_scholes));
            }
        }
    }
    // The error view has a logarithmic y axis, so the same switch asks for positive points only.
    // An n whose value equals the reference exactly has error 0 and is left out.
    add_parity_series(chart, x, y, CheckBox1->checked());
    chart.theory = theory_text(r, s, s.lattice.option != OptionType::none);
    return chart;
}
