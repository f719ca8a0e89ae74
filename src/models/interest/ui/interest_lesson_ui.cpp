// What a lesson keeps of the short-rate window beyond its boxes.
//
// The stored paths are kept as runs: paths drawn one after another from the random source with
// the same process, on the same time grid, their curves made the same way. Path i of a run
// (counted from 0) drew its deviates from the seed the run starts from, moved on by the draws of
// the i paths before it, so a run of 500 paths is a handful of numbers, and the paths are made
// again from their own random numbers exactly as they were simulated:
//   "paths": [{"seed": 4007, "count": 100, "model": 1,
//              "grid": [frame_left, frame_right, view_left, view_right, first, last],
//              "r0": 0.02, "a": 0.01, "b": 0.02, "sigma": 0.03,
//              "revision": 3,
//              "curve": {"form": 1, "lambda": 0, "sigma": 0.02, "start": 100},
//              "rates": [[0.0201, ...], ...]},
//             ...]
// The run's r0, a, b and sigma, and its curve's settings, are written only where they differ
// from the panel (paths a live step left behind, curves made before a box was typed in); where
// they are left out the run takes the panel's, so a lesson whose boxes are edited moves its paths
// as a step of those boxes would. A Hull-White run names the drawing of the level it followed
// ("revision") when it is not the one on the window; it is made again with that drawing. Should
// its rates still not come out as they are (nothing known makes them differ), they are kept.
//
// The level drawn with the pen is kept whole, with the grid it was drawn on and the count of its
// changes, and so are the earlier drawings that stored paths followed:
//   "tendency": {"revision": 12, "grid": [...], "levels": [0.02, ...  2001 levels],
//                "earlier": [{"revision": 7, "grid": [...], "levels": [...]}, ...]}
// The mean under "Mean" is kept as the number it shows (null: the label reads "Mean"), since it
// may be that of paths cleared since; the buttons' states as they stand:
//   "buttons": {"multiple_named": true, "multiple_enabled": true, "pen_enabled": false,
//               "pen_down": false}

#include "models/interest/ui/interest_rate_form.h"

#include "models/interest/model/stored_path.h"
#include "numeric/number_text.h"
#include "numeric/random.h"
#include "platform/controls.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace {

constexpr double largest_seed = 4294967295.0;
// Pixel columns of a plot beyond any screen.
constexpr double farthest_column = 100000;
// Times far beyond any view of the time axis: the columns' times then stay well within the
// double range however wide the plot.
constexpr double farthest_time = 1e15;

bool is_whole(const QJsonValue& v, double low, double high) {
    if (!v.isDouble())
        return false;
    const double x = v.toDouble();
    return x == std::floor(x) && x >= low && x <= high;
}

bool is_finite(const QJsonValue& v) {
    return v.isDouble() && std::isfinite(v.toDouble());
}

// The same double, sign of zero included: a value that reads equal but is not is written out.
bool same_value(double x, double y) {
    return x == y && std::signbit(x) == std::signbit(y);
}

// An empty range of columns is written as 0..-1, whatever ends it was clamped from.
QJsonArray grid_json(const TimeGrid& g) {
    const bool empty = g.columns.last < g.columns.first;
    return {g.frame_left,
            g.frame_right,
            g.view_left,
            g.view_right,
            empty ? 0 : g.columns.first,
            empty ? -1 : g.columns.last};
}

QString grid_problem(const QJsonValue& value) {
    const QString expected =
        QStringLiteral("\"grid\" is not [frame_left, frame_right, view_left, view_right, "
                       "first, last] of a plot");
    if (!value.isArray() || value.toArray().size() != 6)
        return expected;
    const QJsonArray g = value.toArray();
    const auto is_time = [](const QJsonValue& v) {
        return is_finite(v) && std::fabs(v.toDouble()) <= farthest_time;
    };
    if (!is_whole(g[0], -farthest_column, farthest_column) ||
        !is_whole(g[1], -farthest_column, farthest_column) || !is_time(g[2]) || !is_time(g[3]) ||
        !is_whole(g[4], 0, max_column) || !is_whole(g[5], -1, max_column))
        return expected;
    const double frames = g[1].toDouble() - g[0].toDouble();
    const double span = g[3].toDouble() - g[2].toDouble();
    if (!(frames > 0) || !(span > 0) || !(span / frames > 0))
        return expected;
    if (g[5].toDouble() < g[4].toDouble() && !(g[4].toDouble() == 0 && g[5].toDouble() == -1))
        return expected;
    return {};
}

TimeGrid grid_of(const QJsonValue& value) {
    const QJsonArray g = value.toArray();
    TimeGrid grid;
    grid.frame_left = g[0].toInt();
    grid.frame_right = g[1].toInt();
    grid.view_left = g[2].toDouble();
    grid.view_right = g[3].toDouble();
    grid.columns = ColumnRange{g[4].toInt(), g[5].toInt()};
    return grid;
}

int column_count_of(const TimeGrid& g) {
    return g.columns.last < g.columns.first ? 0 : g.columns.last - g.columns.first + 1;
}

QJsonObject curve_json(const PriceSettings& s) {
    return {{QStringLiteral("form"), static_cast<int>(s.kind)},
            {QStringLiteral("lambda"), s.lambda},
            {QStringLiteral("sigma"), s.sigma},
            {QStringLiteral("start"), s.start}};
}

// Within what the panel's boxes accept: sigma >= 0, price and nominal > 0.
QString curve_problem(const QJsonValue& value) {
    const QString expected =
        QStringLiteral("\"curve\" is not {\"form\": 0 or 1, \"lambda\", \"sigma\" >= 0, "
                       "\"start\" > 0}");
    if (!value.isObject())
        return expected;
    const QJsonObject o = value.toObject();
    const QJsonValue form = o.value(QLatin1String("form"));
    const QJsonValue sigma = o.value(QLatin1String("sigma"));
    const QJsonValue start = o.value(QLatin1String("start"));
    if (!is_whole(form, 0, 1) || !is_finite(o.value(QLatin1String("lambda"))) ||
        !is_finite(sigma) || sigma.toDouble() < 0 || !is_finite(start) || !(start.toDouble() > 0))
        return expected;
    return {};
}

PriceSettings curve_of(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    PriceSettings s;
    s.kind = o.value(QLatin1String("form")).toInt() == 0 ? PriceCurveKind::RollUp
                                                         : PriceCurveKind::DiscountBack;
    s.lambda = o.value(QLatin1String("lambda")).toDouble();
    s.sigma = o.value(QLatin1String("sigma")).toDouble();
    s.start = o.value(QLatin1String("start")).toDouble();
    return s;
}

const char* const parameter_keys[] = {"r0", "a", "b", "sigma"};

// What a run that leaves a value out takes from the panel; nothing where a box is not a number.
struct PanelValues {
    std::optional<double> values[4]; // r0, a, b, sigma, as parameter_keys
    std::optional<PriceSettings> curve;
};

std::optional<double> box_value(const EditBox* box) {
    return text_to_float(box->QLineEdit::text().toStdString());
}

PanelValues panel_values(const TInterestRateForm& f) {
    PanelValues p;
    p.values[0] = box_value(f.Edit5);
    p.values[1] = box_value(f.Edit1);
    p.values[2] = box_value(f.Edit2);
    p.values[3] = box_value(f.Edit3);
    const std::optional<double> lambda = box_value(f.Edit8);
    const bool roll_up = f.RadioGroup2->item_index() == 0;
    const std::optional<double> start = box_value(roll_up ? f.Edit7 : f.Edit6);
    if (lambda && p.values[3] && start)
        p.curve = PriceSettings{roll_up ? PriceCurveKind::RollUp : PriceCurveKind::DiscountBack,
                                *lambda, *p.values[3], *start};
    return p;
}

double& parameter(PathModel& m, int i) {
    switch (i) {
    case 0:
        return m.r0;
    case 1:
        return m.a;
    case 2:
        return m.b;
    default:
        return m.sigma;
    }
}

QString run_problem(const QJsonValue& value, int& total) {
    if (!value.isObject())
        return QStringLiteral("an object is expected");
    const QJsonObject run = value.toObject();
    if (!is_whole(run.value(QLatin1String("seed")), 0, largest_seed))
        return QStringLiteral("\"seed\" is not a whole number from 0 to 4294967295");
    const QJsonValue count = run.value(QLatin1String("count"));
    if (!is_whole(count, 1, max_paths))
        return QStringLiteral("\"count\" is not a whole number from 1 to %1").arg(max_paths);
    total += count.toInt();
    if (total > max_paths)
        return QStringLiteral("more than %1 paths in all").arg(max_paths);
    const QJsonValue model = run.value(QLatin1String("model"));
    if (!is_whole(model, 0, 4))
        return QStringLiteral("\"model\" is not an item number from 0 to 4");
    const QJsonValue grid = run.value(QLatin1String("grid"));
    if (QString p = grid_problem(grid); !p.isEmpty())
        return p;
    for (const char* key : parameter_keys) {
        const QJsonValue v = run.value(QLatin1String(key));
        if (!v.isUndefined() && !is_finite(v))
            return QStringLiteral("\"%1\" is not a number").arg(QLatin1String(key));
    }
    if (run.value(QLatin1String("sigma")).toDouble() < 0)
        return QStringLiteral("\"sigma\" is below 0");
    const QJsonValue revision = run.value(QLatin1String("revision"));
    if (!revision.isUndefined() && !is_whole(revision, 0, largest_seed))
        return QStringLiteral("\"revision\" is not a whole number from 0 to 4294967295");
    const QJsonValue curve = run.value(QLatin1String("curve"));
    if (!curve.isUndefined())
        if (QString p = curve_problem(curve); !p.isEmpty())
            return p;
    const QJsonValue rates = run.value(QLatin1String("rates"));
    if (rates.isUndefined())
        return {};
    if (model.toInt() != static_cast<int>(RateModel::HullWhite))
        return QStringLiteral("only Hull-White runs keep their \"rates\"");
    const int columns = column_count_of(grid_of(grid));
    const QString expected =
        QStringLiteral("\"rates\" is not %1 rows of %2 numbers").arg(count.toInt()).arg(columns);
    if (!rates.isArray() || rates.toArray().size() != count.toInt())
        return expected;
    for (const QJsonValue row : rates.toArray()) {
        if (!row.isArray() || row.toArray().size() != columns)
            return expected;
        for (const QJsonValue r : row.toArray())
            if (!is_finite(r))
                return expected;
    }
    return {};
}

} // namespace

QJsonValue TInterestRateForm::save_paths() {
    const PanelValues panel = panel_values(*this);
    QJsonArray runs;
    QJsonObject run; // the run being gathered, without its seed, count and rates
    QJsonArray run_rates;
    bool run_keeps_rates = false;
    std::uint32_t run_seed = 0;
    std::uint32_t next_seed = 0;
    int count = 0;
    const auto end_run = [&] {
        if (count == 0)
            return;
        QJsonObject o = run;
        o.insert(QStringLiteral("seed"), static_cast<double>(run_seed));
        o.insert(QStringLiteral("count"), count);
        if (run_keeps_rates)
            o.insert(QStringLiteral("rates"), run_rates);
        runs.append(o);
        run_rates = QJsonArray();
        count = 0;
    };
    for (int k = 1; k <= sim_count(); ++k) {
        PathModel m = store_->model(k);
        const TimeGrid& grid = store_->grid(k);
        QJsonObject fields{{QStringLiteral("model"), static_cast<int>(m.model)},
                           {QStringLiteral("grid"), grid_json(grid)}};
        for (int i = 0; i < 4; ++i)
            if (!panel.values[i] || !same_value(*panel.values[i], parameter(m, i)))
                fields.insert(QLatin1String(parameter_keys[i]), parameter(m, i));
        if (!panel.curve || !(*panel.curve == store_->curve(k)))
            fields.insert(QStringLiteral("curve"), curve_json(store_->curve(k)));
        // A Hull-White path followed the level of its time; where the level now on the window
        // does not make it again, its rates are kept.
        bool keeps_rates = false;
        if (uses_tendency(m.model)) {
            if (m.tendency_revision != tendency_revision_)
                fields.insert(QStringLiteral("revision"), static_cast<double>(m.tendency_revision));
            try {
                replay_stored_rates(m, grid, tendency_of(m.tendency_revision, grid),
                                    store_->normals(k), replayed_rates_);
                for (int c = grid.columns.first; c <= grid.columns.last && !keeps_rates; ++c)
                    keeps_rates = !same_value(replayed_rates_[c], store_->rates(k)[c]);
            } catch (const std::exception&) {
                keeps_rates = true;
            }
        }
        const bool joins = count > 0 && fields == run && keeps_rates == run_keeps_rates &&
                           store_->seed(k) == next_seed;
        if (!joins) {
            end_run();
            run = fields;
            run_seed = store_->seed(k);
            run_keeps_rates = keeps_rates;
        }
        ++count;
        if (keeps_rates) {
            QJsonArray row;
            for (int c = grid.columns.first; c <= grid.columns.last; ++c)
                row.append(store_->rates(k)[c]);
            run_rates.append(row);
        }
        next_seed = seed_after_path(store_->seed(k), grid.columns);
    }
    end_run();
    return runs;
}

QString TInterestRateForm::check_paths(const QJsonValue& value) {
    if (!value.isArray())
        return QStringLiteral("a list of runs is expected");
    int total = 0;
    int i = 0;
    for (const QJsonValue run : value.toArray()) {
        ++i;
        if (QString p = run_problem(run, total); !p.isEmpty())
            return QStringLiteral("run %1: %2").arg(i).arg(p);
    }
    return {};
}

// Each path is drawn from its seed and made as the run says, taking from the panel what the run
// leaves out. A path that the values loaded cannot make (a lesson edited so that it overflows)
// is left out; the program's random source is left where it was.
void TInterestRateForm::load_paths(const QJsonValue& value) {
    const std::uint32_t seed_was = random_seed();
    const PanelValues panel = panel_values(*this);
    int n = 0;
    for (const QJsonValue run_value : value.toArray()) {
        const QJsonObject run = run_value.toObject();
        const TimeGrid grid = grid_of(run.value(QLatin1String("grid")));
        PathModel m;
        m.model = static_cast<RateModel>(run.value(QLatin1String("model")).toInt());
        bool known = true;
        for (int i = 0; i < 4; ++i) {
            const QJsonValue v = run.value(QLatin1String(parameter_keys[i]));
            if (v.isDouble())
                parameter(m, i) = v.toDouble();
            else if (panel.values[i])
                parameter(m, i) = *panel.values[i];
            else
                known = false;
        }
        const QJsonValue revision = run.value(QLatin1String("revision"));
        m.tendency_revision = revision.isDouble() ? static_cast<std::uint32_t>(revision.toDouble())
                                                  : tendency_revision_;
        const QJsonValue curve_value = run.value(QLatin1String("curve"));
        std::optional<PriceSettings> curve = panel.curve;
        if (curve_value.isObject())
            curve = curve_of(curve_value);
        const QJsonArray rates = run.value(QLatin1String("rates")).toArray();
        const int count = run.value(QLatin1String("count")).toInt();
        auto seed = static_cast<std::uint32_t>(run.value(QLatin1String("seed")).toDouble());
        for (int i = 0; i < count; ++i, seed = seed_after_path(seed, grid.columns)) {
            if (!known || !curve || n >= max_paths)
                continue;
            const int k = n + 1;
            try {
                draw_path_normals(seed, grid.columns, store_->normals(k));
                if (rates.isEmpty()) {
                    replay_stored_rates(m, grid, tendency_of(m.tendency_revision, grid),
                                        store_->normals(k), replayed_rates_);
                } else {
                    const QJsonArray row = rates[i].toArray();
                    for (int c = grid.columns.first; c <= grid.columns.last; ++c)
                        replayed_rates_[c] = row[c - grid.columns.first].toDouble();
                }
                price_curve(*curve, grid, replayed_rates_, replayed_prices_);
            } catch (const std::exception&) {
                continue;
            }
            if (grid.columns.first <= grid.columns.last) {
                const auto from = grid.columns.first;
                const auto to = grid.columns.last + 1;
                std::copy(replayed_rates_.begin() + from, replayed_rates_.begin() + to,
                          store_->rates(k).begin() + from);
                std::copy(replayed_prices_.begin() + from, replayed_prices_.begin() + to,
                          store_->prices(k).begin() + from);
            }
            store_->rates_written(k);
            store_->model(k) = m;
            store_->grid(k) = grid;
            store_->seed(k) = seed;
            store_->curve(k) = *curve;
            n = k;
        }
    }
    store_->sim_count = n;
    set_random_seed(seed_was);
}

namespace {
QJsonObject drawing_json(std::uint32_t revision, const TimeGrid& grid, const RateRow& levels) {
    QJsonArray values;
    for (double level : levels)
        values.append(level);
    return {{QStringLiteral("revision"), static_cast<double>(revision)},
            {QStringLiteral("grid"), grid_json(grid)},
            {QStringLiteral("levels"), values}};
}

QString drawing_problem(const QJsonValue& value) {
    if (!value.isObject())
        return QStringLiteral("an object is expected");
    const QJsonObject o = value.toObject();
    if (!is_whole(o.value(QLatin1String("revision")), 0, largest_seed))
        return QStringLiteral("\"revision\" is not a whole number from 0 to 4294967295");
    if (QString p = grid_problem(o.value(QLatin1String("grid"))); !p.isEmpty())
        return p;
    const QJsonValue levels = o.value(QLatin1String("levels"));
    const QString expected = QStringLiteral("\"levels\" is not %1 numbers").arg(column_count);
    if (!levels.isArray() || levels.toArray().size() != column_count)
        return expected;
    for (const QJsonValue level : levels.toArray())
        if (!is_finite(level))
            return expected;
    return {};
}

std::uint32_t revision_of(const QJsonObject& drawing) {
    return static_cast<std::uint32_t>(drawing.value(QLatin1String("revision")).toDouble());
}

void read_levels(const QJsonObject& drawing, RateRow& levels) {
    const QJsonArray values = drawing.value(QLatin1String("levels")).toArray();
    for (int c = 0; c < column_count; ++c)
        levels[c] = values[c].toDouble();
}
} // namespace

// Only the earlier drawings that stored paths still follow.
QJsonValue TInterestRateForm::save_tendency() const {
    QJsonObject o = drawing_json(tendency_revision_, tendency_grid, central_tendency);
    QJsonArray earlier;
    for (const auto& [revision, drawing] : earlier_tendencies_) {
        bool followed = false;
        for (int k = 1; k <= sim_count() && !followed; ++k)
            followed = uses_tendency(store_->model(k).model) &&
                       store_->model(k).tendency_revision == revision;
        if (followed && revision != tendency_revision_)
            earlier.append(drawing_json(revision, drawing.grid, drawing.levels));
    }
    if (!earlier.isEmpty())
        o.insert(QStringLiteral("earlier"), earlier);
    return o;
}

QString TInterestRateForm::check_tendency(const QJsonValue& value) {
    if (value.isNull())
        return {};
    if (!value.isObject())
        return QStringLiteral("an object or null is expected");
    if (QString p = drawing_problem(value); !p.isEmpty())
        return p;
    const QJsonValue earlier = value.toObject().value(QLatin1String("earlier"));
    if (earlier.isUndefined())
        return {};
    if (!earlier.isArray() || earlier.toArray().size() > max_paths)
        return QStringLiteral("\"earlier\" is not a list of at most %1 drawings").arg(max_paths);
    int i = 0;
    for (const QJsonValue drawing : earlier.toArray()) {
        ++i;
        if (QString p = drawing_problem(drawing); !p.isEmpty())
            return QStringLiteral("earlier drawing %1: %2").arg(i).arg(p);
    }
    return {};
}

// Null: the level the window starts with, 0.02 everywhere, never drawn.
void TInterestRateForm::load_tendency(const QJsonValue& value) {
    earlier_tendencies_.clear();
    if (value.isNull()) {
        central_tendency.fill(0.02);
        tendency_grid = time_grid();
        tendency_revision_ = 0;
        return;
    }
    const QJsonObject o = value.toObject();
    read_levels(o, central_tendency);
    tendency_grid = grid_of(o.value(QLatin1String("grid")));
    tendency_revision_ = revision_of(o);
    for (const QJsonValue earlier : o.value(QLatin1String("earlier")).toArray()) {
        const QJsonObject drawing = earlier.toObject();
        TendencyDrawing& kept = earlier_tendencies_[revision_of(drawing)];
        read_levels(drawing, kept.levels);
        kept.grid = grid_of(drawing.value(QLatin1String("grid")));
    }
}

namespace {
// The buttons' states and those of a window as the program starts.
struct ButtonKey {
    const char* key;
    bool start;
};
constexpr ButtonKey button_keys[] = {
    {"multiple_named", false}, // "Multiple simulations" says the count once it is typed
    {"multiple_enabled", true},
    {"pen_enabled", true},
    {"pen_down", false},
};
} // namespace

QJsonValue TInterestRateForm::save_buttons() const {
    return QJsonObject{
        {QStringLiteral("multiple_named"),
         Button2->caption() != QStringLiteral("Multiple simulations")},
        {QStringLiteral("multiple_enabled"), Button2->isEnabled()},
        {QStringLiteral("pen_enabled"), SpeedButton1->isEnabled()},
        {QStringLiteral("pen_down"), SpeedButton1->down()},
    };
}

QString TInterestRateForm::check_buttons(const QJsonValue& value) {
    if (!value.isObject())
        return QStringLiteral("an object is expected");
    for (const ButtonKey& b : button_keys) {
        const QJsonValue v = value.toObject().value(QLatin1String(b.key));
        if (!v.isUndefined() && !v.isBool())
            return QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(b.key));
    }
    return {};
}

// A key left out stands for the state the window starts with.
void TInterestRateForm::load_buttons(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    bool on[std::size(button_keys)];
    for (std::size_t i = 0; i < std::size(button_keys); ++i)
        on[i] = o.value(QLatin1String(button_keys[i].key)).toBool(button_keys[i].start);
    Button2->set_caption(on[0] ? Edit4->QLineEdit::text() + QStringLiteral(" simulations")
                               : QStringLiteral("Multiple simulations"));
    Button2->setEnabled(on[1]);
    SpeedButton1->setEnabled(on[2]);
    SpeedButton1->set_down(on[3]);
}
