/*
 * Converts a lesson's sweep to JSON and back, and checks such JSON before it is used. Tables of
 * keys and member pointers drive the writing, the checking and the reading of the floating-point
 * inputs, so the three agree on names. The reader does no checking of its own:
 * heston_lesson_problem must have returned an empty string for a value before
 * heston_lesson_from_json gets it.
 */
#include "models/heston/ui/heston_lesson_json_ui.h"

#include "models/heston/model/freq_table.h"
#include "numeric/extended.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// That is 101 points per axis. The checks below also accept -1 as a last index, which stands for
// an axis without points.
constexpr int last_index = 100;   // grid indices run 0..100 on each axis
constexpr int most_steps = 10001; // Euler steps of one run
// Held as double because JSON numbers arrive as double, which represents both ends of int exactly.
constexpr double int_low = std::numeric_limits<int>::min();
constexpr double int_high = std::numeric_limits<int>::max();

// The model's values under their keys, in the order the window reads its boxes.
struct ModelKey {
    const char* key;
    // A member pointer lets one loop write a field and another read it back.
    double HestonModel::*field;
};
// An entry added here is written, required and read at once, so JSON saved without the new key
// would then be refused.
constexpr ModelKey model_keys[] = {
    {"v0", &HestonModel::initial_variance},
    {"s0", &HestonModel::initial_price},
    {"r", &HestonModel::rate},
    {"lambda", &HestonModel::lambda},
    {"kappa", &HestonModel::kappa},
    {"theta", &HestonModel::theta},
    {"h", &HestonModel::h_step},
    {"tau", &HestonModel::tau},
};

struct ReadKey {
    const char* key;
    double HestonInputs::*field;
};
// The number of runs is missing here because it is an int and is checked for wholeness separately
// under "n".
constexpr ReadKey range_keys[] = {
    {"rho_from", &HestonInputs::rho_from}, {"rho_to", &HestonInputs::rho_to},
    {"rho_step", &HestonInputs::rho_step}, {"gamma_from", &HestonInputs::gamma_from},
    {"gamma_to", &HestonInputs::gamma_to}, {"gamma_step", &HestonInputs::gamma_step},
};

struct GridKey {
    const char* key;
    double HestonGrid::*field;
};
// The last indices are handled apart from these, as they are whole numbers with a range of their
// own.
constexpr GridKey grid_keys[] = {
    {"rho_from", &HestonGrid::rho_from},
    {"rho_step", &HestonGrid::rho_step},
    {"gamma_from", &HestonGrid::gamma_from},
    {"gamma_step", &HestonGrid::gamma_step},
};

QLatin1String key(const char* k) {
    return QLatin1String(k);
}

bool is_whole(const QJsonValue& v, double low, double high) {
    if (!v.isDouble())
        return false;
    const double x = v.toDouble();
    return x == std::floor(x) && x >= low && x <= high;
}

// Format 'f' with no decimals writes large limits in full, 4294967295 and not 4.29497e+09.
QString not_whole(const char* name, double low, double high) {
    return QStringLiteral("\"%1\" is not a whole number from %2 to %3")
        .arg(key(name))
        .arg(low, 0, 'f', 0)
        .arg(high, 0, 'f', 0);
}

// The first of `keys` in `o` that is not a number.
template <class Keys> QString numbers_problem(const QJsonObject& o, const Keys& keys) {
    // A missing key yields an undefined value, which is not a double either, so absence and a
    // wrong type give the same message.
    for (const auto& k : keys)
        if (!o.value(key(k.key)).isDouble())
            return QStringLiteral("\"%1\" is not a number").arg(key(k.key));
    return {};
}

QJsonObject model_json(const HestonModel& m) {
    QJsonObject o;
    for (const ModelKey& k : model_keys)
        o.insert(key(k.key), m.*k.field);
    return o;
}

// A missing key would silently become 0, so the object has to pass numbers_problem first.
HestonModel model_from(const QJsonObject& o) {
    HestonModel m;
    for (const ModelKey& k : model_keys)
        m.*k.field = o.value(key(k.key)).toDouble();
    return m;
}

// Each entry says how many tables share one set of bins, and the counts must add up to the grid's
// points. As an entry counts at least one table, a longer list than points cannot be right; with
// no points only an empty list passes.
QString bins_problem(const QJsonValue& value, int points) {
    const QString expected = QStringLiteral(
        "\"bins\" is not a list of [lo, hi, width, tables] with one table per grid point");
    if (!value.isArray() || value.toArray().size() > points)
        return expected;
    int tables = 0;
    for (const QJsonValue& entry : value.toArray()) {
        const QJsonArray b = entry.toArray();
        // The size is tested before the elements are indexed, and a non-array entry has become an
        // empty array by then.
        if (!entry.isArray() || b.size() != 4 || !b[0].isDouble() || !b[1].isDouble() ||
            !b[2].isDouble() || !is_whole(b[3], 1, points))
            return expected;
        const double lo = b[0].toDouble(), hi = b[1].toDouble(), width = b[2].toDouble();
        // As a table makes them: lo below hi, and a width that gives at most 2001 bins.
        const auto made = std::make_unique<Tfreq>(lo, hi, width);
        // Compares with what the Tfreq constructor kept: if it altered lo, hi or the width, the
        // entry cannot describe an existing table. The comparison is exact, without a tolerance.
        if (!(lo < hi && width > 0 && made->lo == lo && made->hi == hi && made->bin_width == width))
            return QStringLiteral("\"bins\" holds bins that no table has");
        // Cannot overflow: even 10201 entries of 10201 tables, for a grid of 101 by 101, add up to
        // 104060401.
        tables += b[3].toInt();
    }
    // For a grid of 21 by 11, that is 231 points, counts of 200 and 31 pass while 200 and 30 are
    // refused.
    return tables == points ? QString() : expected;
}

QString smooth_problem(const QJsonValue& value) {
    const QString expected =
        QStringLiteral(
            "\"smooth\" is not a list of [last rho, last gamma, passes] of at most %1 passes")
            .arg(heston_most_smooth_passes);
    if (!value.isArray() || value.toArray().size() > heston_most_smooth_passes)
        return expected;
    int passes = 0;
    for (const QJsonValue& entry : value.toArray()) {
        const QJsonArray s = entry.toArray();
        if (!entry.isArray() || s.size() != 3 || !is_whole(s[0], -1, last_index) ||
            !is_whole(s[1], -1, last_index) || !is_whole(s[2], 1, heston_most_smooth_passes))
            return expected;
        passes += s[2].toInt();
        // The limit holds for the sum over the entries and not just for each one. Testing it
        // inside the loop also keeps the sum below twice the limit.
        if (passes > heston_most_smooth_passes)
            return expected;
    }
    return {};
}

} // namespace

// "read" holds the values taken from the boxes, "model" and "grid" those of the recorded sweep.
// They are kept apart because the two can differ: a failed read of the boxes updates the session's
// inputs without starting a sweep.
QJsonValue heston_lesson_json(const HestonLessonSweep& lesson) {
    const HestonInputs& read_values = lesson.read;
    const HestonSweepRecord& r = lesson.sweep;
    QJsonObject read = model_json(read_values.model);
    for (const ReadKey& k : range_keys)
        read.insert(key(k.key), read_values.*k.field);
    read.insert(QStringLiteral("n"), read_values.runs);

    QJsonObject grid;
    for (const GridKey& k : grid_keys)
        grid.insert(key(k.key), r.grid.*k.field);
    grid.insert(QStringLiteral("last_rho"), r.grid.last_rho);
    grid.insert(QStringLiteral("last_gamma"), r.grid.last_gamma);

    QJsonArray bins;
    for (const HestonSweepRecord::Bins& b : r.bins)
        bins.append(QJsonArray{b.lo, b.hi, b.width, b.tables});
    QJsonArray smooth;
    for (const HestonSweepRecord::Smooth& s : r.smooths)
        smooth.append(QJsonArray{s.last_rho, s.last_gamma, s.passes});

    // The seed goes through double, which holds the 32-bit range exactly, so it comes back
    // unchanged.
    return QJsonObject{
        {QStringLiteral("read"), read},
        {QStringLiteral("seed"), static_cast<double>(r.seed)},
        {QStringLiteral("model"), model_json(r.model)},
        {QStringLiteral("grid"), grid},
        {QStringLiteral("runs"), r.runs},
        {QStringLiteral("completed"), r.completed},
        {QStringLiteral("bins"), bins},
        {QStringLiteral("smooth"), smooth},
        {QStringLiteral("track_max"), QJsonArray{lesson.rho_max, lesson.gamma_max}},
    };
}

// Returns the first problem found, or an empty string. The order counts: the bins are checked
// against the grid's size and the completed runs against the runs, so those must have been
// verified before.
QString heston_lesson_problem(const QJsonValue& value) {
    if (!value.isObject())
        return QStringLiteral("an object or null is expected");
    const QJsonObject o = value.toObject();

    const QJsonValue read = o.value(QLatin1String("read"));
    if (!read.isObject())
        return QStringLiteral("\"read\" is not an object");
    if (QString p = numbers_problem(read.toObject(), range_keys); !p.isEmpty())
        return QStringLiteral("read: ") + p;
    if (QString p = numbers_problem(read.toObject(), model_keys); !p.isEmpty())
        return QStringLiteral("read: ") + p;
    if (!is_whole(read.toObject().value(QLatin1String("n")), int_low, int_high))
        return QStringLiteral("read: ") + not_whole("n", int_low, int_high);

    if (!is_whole(o.value(QLatin1String("seed")), 0, 4294967295.0))
        return not_whole("seed", 0, 4294967295.0);

    const QJsonValue model = o.value(QLatin1String("model"));
    if (!model.isObject())
        return QStringLiteral("\"model\" is not an object");
    if (QString p = numbers_problem(model.toObject(), model_keys); !p.isEmpty())
        return QStringLiteral("model: ") + p;
    // The window refuses a run of more steps before it starts one.
    const HestonModel m = model_from(model.toObject());
    // A zero step skips the division. Otherwise a term of 1 with h = 0.00005 makes 20000 steps and
    // is refused, while 0.25 with 0.002740 makes 91.
    if (m.h_step != 0 && std::trunc(static_cast<extended>(m.tau) / m.h_step) > most_steps)
        return QStringLiteral("model: more than 10001 steps per run");

    const QJsonValue grid = o.value(QLatin1String("grid"));
    if (!grid.isObject())
        return QStringLiteral("\"grid\" is not an object");
    const QJsonObject g = grid.toObject();
    if (QString p = numbers_problem(g, grid_keys); !p.isEmpty())
        return QStringLiteral("grid: ") + p;
    for (const char* last : {"last_rho", "last_gamma"})
        if (!is_whole(g.value(key(last)), -1, last_index))
            return QStringLiteral("grid: ") + not_whole(last, -1, last_index);

    if (!is_whole(o.value(QLatin1String("runs")), int_low, int_high))
        return not_whole("runs", int_low, int_high);
    const int runs = o.value(QLatin1String("runs")).toInt();
    // A negative number of runs is accepted above; the maximum with 0 then leaves 0 as the one
    // valid count of completed runs.
    if (!is_whole(o.value(QLatin1String("completed")), 0, std::max(runs, 0)))
        return QStringLiteral("\"completed\" is not a whole number from 0 to the runs");

    // Only the last indices are filled in, as the shape serves just to count the points.
    HestonGrid shape;
    shape.last_rho = g.value(QLatin1String("last_rho")).toInt();
    shape.last_gamma = g.value(QLatin1String("last_gamma")).toInt();
    if (QString p = bins_problem(o.value(QLatin1String("bins")), shape.points()); !p.isEmpty())
        return p;
    if (QString p = smooth_problem(o.value(QLatin1String("smooth"))); !p.isEmpty())
        return p;

    // Unlike the grid's last indices, these start at 0: a track bar's maximum is not -1 even when
    // the grid is empty.
    const QJsonArray tracks = o.value(QLatin1String("track_max")).toArray();
    if (!o.value(QLatin1String("track_max")).isArray() || tracks.size() != 2 ||
        !is_whole(tracks[0], 0, last_index) || !is_whole(tracks[1], 0, last_index))
        return QStringLiteral("\"track_max\" is not two whole numbers from 0 to 100");
    return {};
}

HestonLessonSweep heston_lesson_from_json(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    HestonLessonSweep lesson;

    const QJsonObject read = o.value(QLatin1String("read")).toObject();
    for (const ReadKey& k : range_keys)
        lesson.read.*k.field = read.value(key(k.key)).toDouble();
    lesson.read.model = model_from(read);
    // Read as double and then cast. Casting a double outside int's range is undefined, so this
    // depends on the range check made beforehand; the same goes for the runs, the completed count
    // and the seed.
    lesson.read.runs = static_cast<int>(read.value(QLatin1String("n")).toDouble());

    HestonSweepRecord& r = lesson.sweep;
    r.seed = static_cast<std::uint32_t>(o.value(QLatin1String("seed")).toDouble());
    r.model = model_from(o.value(QLatin1String("model")).toObject());
    const QJsonObject g = o.value(QLatin1String("grid")).toObject();
    for (const GridKey& k : grid_keys)
        r.grid.*k.field = g.value(key(k.key)).toDouble();
    // The default of -1 makes a missing index an empty axis, where 0 would mean an axis of one
    // point.
    r.grid.last_rho = g.value(QLatin1String("last_rho")).toInt(-1);
    r.grid.last_gamma = g.value(QLatin1String("last_gamma")).toInt(-1);
    r.runs = static_cast<int>(o.value(QLatin1String("runs")).toDouble());
    r.completed = static_cast<int>(o.value(QLatin1String("completed")).toDouble());

    for (const QJsonValue& entry : o.value(QLatin1String("bins")).toArray()) {
        const QJsonArray b = entry.toArray();
        // The positions mirror heston_lesson_json: lo, hi, width, then the number of tables.
        // Changing the order in one function means changing it in the other and in bins_problem.
        r.bins.push_back({b[0].toDouble(), b[1].toDouble(), b[2].toDouble(), b[3].toInt()});
    }
    // The entries keep the order in which they were recorded.
    for (const QJsonValue& entry : o.value(QLatin1String("smooth")).toArray()) {
        const QJsonArray s = entry.toArray();
        r.smooths.push_back({s[0].toInt(), s[1].toInt(), s[2].toInt()});
    }
    const QJsonArray tracks = o.value(QLatin1String("track_max")).toArray();
    // Indexing without a size test relies on the check that "track_max" has exactly two elements.
    lesson.rho_max = tracks[0].toInt();
    lesson.gamma_max = tracks[1].toInt();
    return lesson;
}
