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

#include "models/interest/model/rate_lesson_state.h"
#include "models/interest/model/rate_session.h"
#include "models/interest/ui/price_form.h"
#include "numeric/number_text.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/window_state.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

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

QJsonObject run_json(const PathRun& run) {
    QJsonObject o{{QStringLiteral("model"), static_cast<int>(run.model)},
                  {QStringLiteral("grid"), grid_json(run.grid)}};
    for (int i = 0; i < parameter_count; ++i)
        if (run.values[i])
            o.insert(QLatin1String(parameter_keys[i]), *run.values[i]);
    if (run.curve)
        o.insert(QStringLiteral("curve"), curve_json(*run.curve));
    if (run.revision)
        o.insert(QStringLiteral("revision"), static_cast<double>(*run.revision));
    o.insert(QStringLiteral("seed"), static_cast<double>(run.seed));
    o.insert(QStringLiteral("count"), run.count);
    if (!run.rates.empty()) {
        QJsonArray rows;
        for (const std::vector<double>& rates : run.rates) {
            QJsonArray row;
            for (double r : rates)
                row.append(r);
            rows.append(row);
        }
        o.insert(QStringLiteral("rates"), rows);
    }
    return o;
}

// A checked run.
PathRun run_of(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    PathRun run;
    run.seed = static_cast<std::uint32_t>(o.value(QLatin1String("seed")).toDouble());
    run.count = o.value(QLatin1String("count")).toInt();
    run.model = static_cast<RateModel>(o.value(QLatin1String("model")).toInt());
    run.grid = grid_of(o.value(QLatin1String("grid")));
    for (int i = 0; i < parameter_count; ++i) {
        const QJsonValue v = o.value(QLatin1String(parameter_keys[i]));
        if (v.isDouble())
            run.values[i] = v.toDouble();
    }
    const QJsonValue revision = o.value(QLatin1String("revision"));
    if (revision.isDouble())
        run.revision = static_cast<std::uint32_t>(revision.toDouble());
    const QJsonValue curve = o.value(QLatin1String("curve"));
    if (curve.isObject())
        run.curve = curve_of(curve);
    for (const QJsonValue row : o.value(QLatin1String("rates")).toArray()) {
        std::vector<double>& rates = run.rates.emplace_back();
        for (const QJsonValue r : row.toArray())
            rates.push_back(r.toDouble());
    }
    return run;
}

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

// Every box steps live. a, b, σ and r move the stored paths themselves (their random numbers
// kept), nominal, price and λ their price curves; the count only names the next run.
//
// A lesson keeps, beside the boxes, what they do not hold: the drawn central tendency, the
// stored paths, the price form, the mean under "Mean" and the buttons' states. The price form is
// set with the paths, without its click: the curves come with the paths, so the stored paths of
// the window the lesson replaces are not recomputed on the way. The tendency comes before the
// paths, which may follow it.
void TInterestRateForm::declare_state() {
    const auto paths = [this] { follow_parameters(); };
    WindowState state;
    state.choice(RadioGroup1, QStringLiteral("model"))
        .number(Edit1, QStringLiteral("a"), NumberRange::any(), paths)
        .number(Edit2, QStringLiteral("b"), NumberRange::any(), paths)
        .number(Edit5, QStringLiteral("r0"), NumberRange::any(), paths)
        .number(Edit3, QStringLiteral("sigma"), NumberRange::at_least(0), paths)
        .number(Edit4, QStringLiteral("n"), NumberRange::between(1, max_paths),
                [this] { Edit4Change(); })
        .number(Edit6, QStringLiteral("nominal"), NumberRange::positive(),
                [this] { follow_nominal(); })
        .number(Edit7, QStringLiteral("price"), NumberRange::positive(), [this] { follow_price(); })
        .number(Edit8, QStringLiteral("lambda"), NumberRange::any(), [this] { follow_shift(); })
        .data(QStringLiteral("price_form"),
              {[this] { return QJsonValue(RadioGroup2->item_index()); },
               [](const QJsonValue& v) {
                   const double x = v.toDouble(-2);
                   return v.isDouble() && (x == -1 || x == 0 || x == 1)
                              ? QString()
                              : QStringLiteral("an item number from -1 (none) to 1 is expected");
               },
               [this](const QJsonValue& v) {
                   Handler on_click = std::exchange(RadioGroup2->OnClick, nullptr);
                   RadioGroup2->set_item_index(v.toInt());
                   RadioGroup2->OnClick = std::move(on_click);
               }})
        .data(QStringLiteral("tendency"),
              {[this] { return save_tendency(); }, check_tendency,
               [this](const QJsonValue& v) { load_tendency(v); }, QJsonValue()})
        .data(QStringLiteral("paths"),
              {[this] { return save_paths(); }, check_paths,
               [this](const QJsonValue& v) { load_paths(v); }, QJsonArray()})
        .data(QStringLiteral("mean"),
              {[this] {
                   const std::optional<double> mean = session.shown_mean();
                   return mean && PriceForm ? QJsonValue(*mean) : QJsonValue();
               },
               [](const QJsonValue& v) {
                   return v.isNull() || (v.isDouble() && std::isfinite(v.toDouble()))
                              ? QString()
                              : QStringLiteral("a number or null is expected");
               },
               [this](const QJsonValue& v) {
                   session.set_shown_mean(v.isNull() ? std::nullopt
                                                     : std::optional<double>(v.toDouble()));
                   show_mean();
               },
               QJsonValue()})
        .data(QStringLiteral("buttons"),
              {[this] { return save_buttons(); }, check_buttons,
               [this](const QJsonValue& v) { load_buttons(v); }, QJsonObject()})
        // The window shows what was loaded: paths, tendency and theory line, and the price
        // window its curves.
        .after_load([this] {
            repaint_now();
            if (PriceForm && PriceForm->isVisible()) {
                PriceForm->repaint_now();
                chart_changed();
            }
        });
    set_window_state(*this, std::move(state));
}

QJsonValue TInterestRateForm::save_paths() {
    QJsonArray runs;
    for (const PathRun& run : session.save_runs(panel_values(*this)))
        runs.append(run_json(run));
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
    std::vector<PathRun> runs;
    for (const QJsonValue run : value.toArray())
        runs.push_back(run_of(run));
    session.load_runs(runs, panel_values(*this));
}

namespace {
QJsonObject drawing_json(const TendencyDrawing& drawing) {
    QJsonArray values;
    for (double level : drawing.levels)
        values.append(level);
    return {{QStringLiteral("revision"), static_cast<double>(drawing.revision)},
            {QStringLiteral("grid"), grid_json(drawing.grid)},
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

TendencyDrawing drawing_of(const QJsonObject& o) {
    TendencyDrawing drawing;
    drawing.revision = revision_of(o);
    drawing.grid = grid_of(o.value(QLatin1String("grid")));
    const QJsonArray values = o.value(QLatin1String("levels")).toArray();
    for (int c = 0; c < column_count; ++c)
        drawing.levels[c] = values[c].toDouble();
    return drawing;
}
} // namespace

// The level on the window and the earlier drawings that stored paths still follow.
QJsonValue TInterestRateForm::save_tendency() const {
    const TendencyState state = session.save_tendency();
    QJsonObject o = drawing_json(state.current);
    QJsonArray earlier;
    for (const TendencyDrawing& drawing : state.earlier)
        earlier.append(drawing_json(drawing));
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
    if (value.isNull()) {
        session.load_tendency(std::nullopt, time_grid());
        return;
    }
    const QJsonObject o = value.toObject();
    TendencyState state;
    state.current = drawing_of(o);
    for (const QJsonValue earlier : o.value(QLatin1String("earlier")).toArray())
        state.earlier.push_back(drawing_of(earlier.toObject()));
    session.load_tendency(state, time_grid());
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
