/*
 * Computes the chart of the mean bond price against the number of stored paths. compute reads the
 * nominal, λ and σ from the session's panel, has the running means worked out over the stored
 * rows, and turns them into one series with error values. The closed form of the paths' own
 * process becomes the reference line where it has a value, and limit_text puts the same result, or
 * the reason for its absence, into the theory text.
 */
#include "models/interest/ui/interest_convergence_form.h"

#include "models/interest/model/bond_price.h"
#include "models/interest/model/bond_price_convergence.h"
#include "models/interest/model/rate_session.h"
#include "models/interest/ui/bond_theory_ui.h"
#include "numeric/colour.h"
#include "numeric/convergence_order.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "plot/theory_line.h"

#include <limits>

TInterestConvergenceForm* InterestConvergenceForm = nullptr;

namespace {
const QString dot = QStringLiteral(" \u00b7 ");
constexpr double maturity = 10;

// Mixed paths share no single process, so that text leaves the model's name out. A kind without a
// case gives an empty string.
QString limit_text(const PathsClosedForm& limit) {
    const QString name = bond_model_name(limit.process.model);
    switch (limit.kind) {
    case PathsLimit::Mixed:
        return QStringLiteral("paths of mixed models or parameters: no single closed form");
    case PathsLimit::NoClosedForm:
        return name + QStringLiteral(": no closed-form bond price");
    case PathsLimit::NegativeStart:
        return name + QStringLiteral(": no closed form for a negative starting rate");
    case PathsLimit::Value:
        return name + QStringLiteral(" closed form ") + theory_number(limit.value);
    default:
        return {};
    }
}
} // namespace

TInterestConvergenceForm::TInterestConvergenceForm(RateSession& session)
    : ConvergenceForm(QStringLiteral("Bond price convergence"),
                      QStringLiteral("bond_price_convergence"), 0, 757, 460),
      session_(session) {
    // Beside the short-rate window, above the price window.
    set_position(925, 0);
}

void TInterestConvergenceForm::FormCreate() {
    ConvergenceForm::FormCreate();
    set_help_page(*this, QStringLiteral("interest_convergence.html"));
}

// The paths are discounted as the theory line discounts them: each over its own time grid at
// r - s, s = sqrt(dt) lambda / sigma with the lambda and sigma on the panel.
ConvergenceChart TInterestConvergenceForm::compute() {
    const RateStore& store = session_.store();
    const ChartInputs& panel = session_.link.chart;
    const double nominal = str_to_float(QString::fromStdString(panel.nominal));
    const double lambda = str_to_float(QString::fromStdString(panel.lambda));
    const double sigma = str_to_float(QString::fromStdString(panel.sigma));
    const auto discount_of = [&](int k) {
        const TimeGrid& grid = store.grid(k);
        return RowDiscount{grid.columns, grid.dt(), increment_shift(grid.dt(), lambda, sigma)};
    };
    const std::vector<PathPriceMean> means =
        running_price_mean(store, discount_of, nominal, &sums_);
    // The closed form takes one shift, from the panel's dt, whereas the means above take the shift
    // of each path's own grid.
    const PathsClosedForm limit =
        paths_closed_form(store, nominal, increment_shift(panel.dt, lambda, sigma), maturity);

    ConvergenceChart chart;
    chart.x_name = QStringLiteral("k");
    chart.y_name = QStringLiteral("mean price");
    chart.log_x = true;
    // Must come before means.back() below, which needs at least one element. The chart goes back
    // with its axes named but without a series.
    if (means.empty()) {
        chart.theory = QStringLiteral("no paths yet: simulate paths in the short-rate window");
        return chart;
    }

    ConvergenceSeries series;
    series.name = QStringLiteral("mean of the first k paths");
    series.colour = rgb(120, 120, 255);
    // These two grow together and hold only the points that have a standard error, so the fit of
    // the order never sees the NaN that the series carries for a point without one.
    std::vector<double> k_with_error;
    std::vector<double> errors;
    for (const PathPriceMean& m : means) {
        series.x.push_back(m.count);
        series.value.push_back(m.mean);
        // One path shows no spread: its point has no band, and the table no number.
        series.error.push_back(m.standard_error.value_or(std::numeric_limits<double>::quiet_NaN()));
        if (m.standard_error) {
            k_with_error.push_back(m.count);
            errors.push_back(*m.standard_error);
        }
    }
    chart.series.push_back(std::move(series));
    // The other kinds leave the chart without a reference line; the text below gives the reason.
    if (limit.kind == PathsLimit::Value) {
        chart.reference = limit.value;
        chart.reference_name =
            bond_model_name(limit.process.model) + QStringLiteral(" closed form");
    }

    // The last running mean covers all stored paths, so it is the one quoted in the text.
    const PathPriceMean& all = means.back();
    QString text = limit_text(limit) + dot;
    // A single path has no standard error, so it needs a text of its own: the other branch
    // dereferences the error without a test and relies on two or more paths having one.
    if (all.count == 1) {
        text += QStringLiteral("1 path: ") + theory_number(all.mean);
    } else {
        text += QStringLiteral("mean of ") + QString::number(all.count) +
                QStringLiteral(" paths ") + theory_number(all.mean) + QStringLiteral(" \u00b1 ") +
                theory_number(*all.standard_error, 3);
    }
    // Shows how fast the error shrinks, when an order can be had from the points. For independent
    // paths it falls as 1/√k: going from 100 to 400 paths halves it.
    if (const auto order = observed_order(k_with_error, errors))
        text += dot + QStringLiteral("standard ") + order_text(QStringLiteral("k"), *order);
    chart.theory = text;
    return chart;
}
