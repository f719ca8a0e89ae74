/*
 * Builds one line of text with two independent halves, joined by a dot: the closed-form bond price
 * for the parameters now in the boxes, and the mean discounted price of the stored paths with its
 * standard error. bond_theory_text converts nominal, lambda and sigma once and hands them to both
 * halves. A refusal inside the closed-form evaluation replaces its own half, while an Exception
 * raised anywhere else replaces the whole line, so callers get text in either case.
 */
#include "models/interest/bond_theory_ui.h"

#include "models/interest/bond_closed_form.h"
#include "models/interest/bond_price.h"
#include "models/interest/path_price_mean.h"
#include "numeric/errors.h"
#include "numeric/fp_checks.h"
#include "platform/convert.h"
#include "plot/theory_line.h"

namespace {
const QString dot = QStringLiteral(" \u00b7 ");
// The closed-form text below spells out "t = 10" itself, so a change here needs the same change in
// that string.
constexpr double maturity = 10;

QString model_name(RateModel model) {
    switch (model) {
    case RateModel::RendlemanBartter:
        return QStringLiteral("Rendleman-Bartter");
    case RateModel::Vasicek:
        return QStringLiteral("Vasicek");
    case RateModel::CoxIngersollRoss:
        return QStringLiteral("Cox-Ingersoll-Ross");
    case RateModel::HullWhite:
        return QStringLiteral("Hull-White");
    // Every model without a case above is shown as Merton, so a new RateModel needs its own case.
    default:
        return QStringLiteral("Merton");
    }
}

QString closed_form_part(const BondTheoryInputs& in, double nominal, double lambda, double shift) {
    const QString name = model_name(in.model);
    if (!has_bond_closed_form(in.model))
        return name + QStringLiteral(": no closed-form bond price");
    BondClosedFormInputs p;
    // These conversions stand outside the try below, so an Exception from one of them reaches
    // bond_theory_text and replaces the paths' half too. b is read even for Merton, whose formula
    // does not use it.
    p.r0 = str_to_float(in.r0);
    p.a = str_to_float(in.a);
    p.b = str_to_float(in.b);
    p.sigma = str_to_float(in.sigma);
    p.T = maturity;
    p.shift = shift;
    // bond_closed_form would throw EInvalidOp for this start; testing first lets the line name the
    // reason.
    if (in.model == RateModel::CoxIngersollRoss && p.r0 < 0)
        return name + QStringLiteral(": no closed form for a negative starting rate");
    extended price = 0;
    try {
        // The dereference relies on the has_bond_closed_form check above: for those models the
        // result is a value or an exception.
        price = checked_value(nominal * *bond_closed_form(in.model, p));
    } catch (const Exception& e) {
        return name + QStringLiteral(": no closed-form value (") +
               QString::fromStdString(e.what()) + QStringLiteral(")");
    }
    QString text = name + QStringLiteral(" closed form ") + theory_number(price) +
                   QStringLiteral(" for ") + theory_number(nominal) + QStringLiteral(" at t = 10");
    if (lambda != 0)
        text += QStringLiteral(" (\u03bb = ") + theory_number(lambda) + QStringLiteral(")");
    return text;
}

QString paths_part(const BondTheoryInputs& in, const RateStore& store, double nominal,
                   double lambda, double sigma) {
    // Each path is discounted over its own time grid: a path made at another window width
    // keeps its columns and its dt, and so its shift sqrt(dt) lambda / sigma.
    const auto discount_of = [&](int k) {
        const TimeGrid& grid = store.grid(k);
        return RowDiscount{grid.columns, grid.dt(), increment_shift(grid.dt(), lambda, sigma)};
    };
    const auto mean = path_price_mean(store, discount_of, nominal, in.sums);
    if (!mean)
        return QStringLiteral("no paths yet");
    QString text =
        QString::number(mean->count) +
        (mean->count == 1 ? QStringLiteral(" path: ") : QStringLiteral(" paths: mean ")) +
        theory_number(mean->mean);
    if (mean->standard_error)
        text += QStringLiteral(" \u00b1 ") + theory_number(*mean->standard_error, 3) +
                QStringLiteral(" (standard error)");
    return text;
}
} // namespace

QString bond_theory_text(const BondTheoryInputs& in, const RateStore& store) {
    try {
        const double nominal = str_to_float(in.nominal);
        const double lambda = str_to_float(in.lambda);
        // The paths are discounted at r - s per column, s = sqrt(dt) lambda / sigma.
        const double sigma = str_to_float(in.sigma);
        // This shift, from the current dt, serves the closed form alone. With dt = 0.01, lambda =
        // 0.002 and sigma = 0.02 it is 0.1 * 0.002 / 0.02 = 0.01, which multiplies a ten-year
        // price by e^0.1, about 1.105.
        const double shift = increment_shift(in.dt, lambda, sigma);
        return closed_form_part(in, nominal, lambda, shift) + dot +
               paths_part(in, store, nominal, lambda, sigma);
    } catch (const Exception& e) {
        return model_name(in.model) + QStringLiteral(" bond price: no value (") +
               QString::fromStdString(e.what()) + QStringLiteral(")");
    }
}
