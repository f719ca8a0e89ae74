/*
 * Builds one line of text that sets the closed-form bond price for the panel beside the mean
 * discounted price of the stored paths. bond_theory_text reads the boxes, then joins the halves
 * made by closed_form_part and paths_part. The second half averages paths only after finding them
 * alike and equal to the panel's process; otherwise it says why there is no mean. An Exception
 * from reading the boxes or averaging replaces the whole line, one from the closed form only its
 * own half.
 */
#include "models/interest/ui/bond_theory_ui.h"

#include "models/interest/model/bond_closed_form.h"
#include "models/interest/model/bond_price.h"
#include "models/interest/model/path_price_mean.h"
#include "numeric/errors.h"
#include "numeric/fp_checks.h"
#include "platform/convert.h"
#include "plot/theory_line.h"

#include <QStringList>

namespace {
const QString dot = QStringLiteral(" \u00b7 ");
// Handed to the closed form as T. The text "at t = 10" below is spelled out separately, so the two
// must change together.
constexpr double maturity = 10;

// The model and parameters on the panel, as new paths would be simulated with them.
PathModel panel_model(const BondTheoryInputs& in) {
    PathModel m;
    m.model = in.model;
    m.r0 = str_to_float(in.r0);
    m.a = str_to_float(in.a);
    m.b = str_to_float(in.b);
    m.sigma = str_to_float(in.sigma);
    m.tendency_revision = in.tendency_revision;
    return m;
}

QString closed_form_part(const PathModel& panel, double nominal, double lambda, double shift) {
    const QString name = bond_model_name(panel.model);
    // Models without a closed form must leave here, because the result of bond_closed_form is
    // dereferenced further down without a test.
    if (!has_bond_closed_form(panel.model))
        return name + QStringLiteral(": no closed-form bond price");
    BondClosedFormInputs p;
    p.r0 = panel.r0;
    p.a = panel.a;
    p.b = panel.b;
    p.sigma = panel.sigma;
    p.T = maturity;
    p.shift = shift;
    if (panel.model == RateModel::CoxIngersollRoss && p.r0 < 0)
        return name + QStringLiteral(": no closed form for a negative starting rate");
    extended price = 0;
    try {
        price = checked_value(nominal * *bond_closed_form(panel.model, p));
    } catch (const Exception& e) {
        // Caught here and not left to bond_theory_text, so that a closed form that fails, or a
        // product with the nominal that fails its check, still leaves the paths' half of the line
        // on show.
        return name + QStringLiteral(": no closed-form value (") +
               QString::fromStdString(e.what()) + QStringLiteral(")");
    }
    QString text = name + QStringLiteral(" closed form ") + theory_number(price) +
                   QStringLiteral(" for ") + theory_number(nominal) + QStringLiteral(" at t = 10");
    // λ is named only when it is not 0, since the price then belongs to a shifted rate and not to
    // the plain model.
    if (lambda != 0)
        text += QStringLiteral(" (\u03bb = ") + theory_number(lambda) + QStringLiteral(")");
    return text;
}

// What the stored paths, all alike, were simulated with where it differs from the panel: their
// model, or the values of the parameters that differ, as the panel names them.
QString how_simulated(const PathModel& paths, const PathModel& panel) {
    // With another model the parameters are not listed: a, for one, is a growth rate in one model
    // and a speed of reversion in another, so comparing the numbers would mislead.
    if (paths.model != panel.model)
        return bond_model_name(paths.model);
    QStringList differences;
    const auto compare = [&](const QString& name, double then, double now) {
        // The comparison is exact, so a tiny change already counts. The old value is written with
        // 15 digits to keep it distinguishable: 0.02 and 0.0200000001 would look alike when
        // rounded to a few places.
        if (then != now)
            differences << name + QStringLiteral(" = ") + theory_number(then, 15);
    };
    compare(QStringLiteral("a"), paths.a, panel.a);
    // A changed b is passed over for models that do not use it, as it had no effect on their
    // paths.
    if (uses_b(paths.model))
        compare(QStringLiteral("b"), paths.b, panel.b);
    compare(QStringLiteral("r"), paths.r0, panel.r0);
    compare(QStringLiteral("\u03c3"), paths.sigma, panel.sigma);
    if (uses_tendency(paths.model) && paths.tendency_revision != panel.tendency_revision)
        differences << QStringLiteral("another central tendency");
    return differences.join(QStringLiteral(", "));
}

QString paths_part(const BondTheoryInputs& in, const PathModel& panel, const RateStore& store,
                   double nominal, double lambda, double sigma) {
    const int count = store.sim_count;
    if (count == 0)
        return QStringLiteral("no paths yet");
    // Rows count from 1, so this needs the test for an empty store above. Comparing the later
    // paths with the first is enough to know that all are alike.
    const PathModel& first = store.model(1);
    for (int k = 2; k <= count; ++k)
        if (!same_process(first, store.model(k)))
            return QStringLiteral("paths of mixed models or parameters: no single closed form");
    if (!same_process(first, panel))
        return QString::number(count) +
               (count == 1 ? QStringLiteral(" stored path") : QStringLiteral(" stored paths")) +
               QStringLiteral(" simulated with ") + how_simulated(first, panel) +
               QStringLiteral(": not compared");

    // Each path is discounted over its own time grid: a path made at another window width
    // keeps its columns and its dt, and so its shift sqrt(dt) lambda / sigma.
    const auto discount_of = [&](int k) {
        const TimeGrid& grid = store.grid(k);
        // The grid is the path's own, but λ and σ are the panel's. With λ = 0.002 and σ = 0.02 a
        // path with dt = 0.01 gets the shift 0.1 · 0.1 = 0.01, and one with dt = 0.04 gets 0.02.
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

QString bond_model_name(RateModel model) {
    switch (model) {
    case RateModel::RendlemanBartter:
        return QStringLiteral("Rendleman-Bartter");
    case RateModel::Vasicek:
        return QStringLiteral("Vasicek");
    case RateModel::CoxIngersollRoss:
        return QStringLiteral("Cox-Ingersoll-Ross");
    case RateModel::HullWhite:
        return QStringLiteral("Hull-White");
    // Merton is the default, so a model added to the enumeration would carry its name until it has
    // a case here.
    default:
        return QStringLiteral("Merton");
    }
}

QString bond_theory_text(const BondTheoryInputs& in, const RateStore& store) {
    try {
        const double nominal = str_to_float(in.nominal);
        const double lambda = str_to_float(in.lambda);
        // The paths are discounted at r - s per column, s = sqrt(dt) lambda / sigma.
        const double sigma = str_to_float(in.sigma);
        // This shift, from the panel's dt, serves the closed form alone; paths_part works out its
        // own for each path.
        const double shift = increment_shift(in.dt, lambda, sigma);
        const PathModel panel = panel_model(in);
        return closed_form_part(panel, nominal, lambda, shift) + dot +
               paths_part(in, panel, store, nominal, lambda, sigma);
    } catch (const Exception& e) {
        return bond_model_name(in.model) + QStringLiteral(" bond price: no value (") +
               QString::fromStdString(e.what()) + QStringLiteral(")");
    }
}
