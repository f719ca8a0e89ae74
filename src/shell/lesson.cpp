/*
 * Stores the state of the program's windows in one JSON file and restores it. Saving runs
 * lesson_document, lesson_problem and then an atomic write; opening runs parse_lesson for the
 * syntax, format and version, lesson_problem for the contents, and only then apply_lesson. The
 * apply functions read values without testing them, so a lesson must pass lesson_problem before it
 * reaches them. Controls and plot views are saved, checked and applied through WindowState and the
 * functions of view_state.h.
 */
#include "shell/lesson.h"

#include "numeric/errors.h"
#include "numeric/random.h"
#include "platform/atomic_file.h"
#include "platform/window_state.h"
#include "plot/abstract_form.h"
#include "plot/convergence_form.h"
#include "plot/view_state.h"
#include "shell/window_places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const QString format_name = QStringLiteral("Quillon lesson");
// Far more than any lesson holds; a larger file is not read into memory.
constexpr qint64 largest_lesson = 256 * 1024 * 1024;
// Window places and sizes beyond any screen are not places.
constexpr double farthest_place = 100000;

// True for a number without a fraction from low to high, both included: 3 can pass, 3.5 fails
// because its floor is 3, and the text "3" fails because it is not a number. The later conversions
// to int and std::uint32_t rely on this test to be exact.
bool is_whole(const QJsonValue& v, double low, double high) {
    if (!v.isDouble())
        return false;
    const double x = v.toDouble();
    return x == std::floor(x) && x >= low && x <= high;
}

// Left and top may be negative, as on a screen to the left of the main one, but width and height
// start at 1: [-1200, 0, 800, 600] passes and [0, 0, 0, 600] does not.
QString geometry_problem(const QJsonValue& value) {
    const QString expected =
        QStringLiteral("\"geometry\" is not four whole numbers [left, top, width, height]");
    if (!value.isArray() || value.toArray().size() != 4)
        return expected;
    const QJsonArray g = value.toArray();
    if (!is_whole(g[0], -farthest_place, farthest_place) ||
        !is_whole(g[1], -farthest_place, farthest_place) || !is_whole(g[2], 1, farthest_place) ||
        !is_whole(g[3], 1, farthest_place))
        return expected;
    return {};
}

// Checks one window's entry and returns the first problem found. An absent key arrives as an
// undefined value and fails the object test. The controls must be an object even for a window that
// declares no state, and lesson_document writes an empty one for it.
QString window_problem(const LessonWindow& w, const QJsonValue& value) {
    if (!value.isObject())
        return QStringLiteral("missing, or not an object");
    const QJsonObject o = value.toObject();
    if (!o.value(QLatin1String("shown")).isBool())
        return QStringLiteral("\"shown\" is not true or false");
    if (QString p = geometry_problem(o.value(QLatin1String("geometry"))); !p.isEmpty())
        return p;
    const QJsonValue controls = o.value(QLatin1String("controls"));
    if (!controls.isObject())
        return QStringLiteral("\"controls\" is missing, or not an object");
    if (const WindowState* state = window_state(*w.form))
        if (QString p = state->check(controls.toObject()); !p.isEmpty())
            return QStringLiteral("controls: ") + p;
    // Only plots have a view; for other windows a "view" key is not looked at.
    if (const auto* plot = dynamic_cast<const TAbstractForm*>(w.form))
        if (QString p = check_view(*plot, o.value(QLatin1String("view"))); !p.isEmpty())
            return p;
    return {};
}

// Sets up one window from an entry that window_problem has passed. Apart from a convergence chart,
// a window meant to be shown is not shown here: apply_lesson does that once every window is set up
// and their order is known. One meant to be hidden is hidden at the end.
void apply_window(const LessonWindow& w, const QJsonObject& o) {
    Form& form = *w.form;
    const QJsonArray g = o.value(QLatin1String("geometry")).toArray();
    place_window(form, QRect(g[0].toInt(), g[1].toInt(), g[2].toInt(), g[3].toInt()));
    if (const WindowState* state = window_state(form))
        state->apply(o.value(QLatin1String("controls")).toObject());
    auto* plot = dynamic_cast<TAbstractForm*>(&form);
    // A convergence chart computes from its window when it is shown and fits its view to what
    // it computed; the saved view is put back over that.
    const bool shown = o.value(QLatin1String("shown")).toBool();
    if (shown && dynamic_cast<ConvergenceForm*>(&form) != nullptr)
        form.show_form();
    if (plot)
        apply_view(*plot, o.value(QLatin1String("view")).toObject());
    if (!shown)
        form.hide();
}

QString file_name(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

QJsonObject lesson_document() {
    QJsonObject windows;
    for (const LessonWindow& w : lesson_windows()) {
        const Form& form = *w.form;
        QJsonObject o{
            {QStringLiteral("shown"), form.isVisible()},
            {QStringLiteral("geometry"), QJsonArray{form.outer_left(), form.outer_top(),
                                                    form.outer_width(), form.outer_height()}}};
        const WindowState* state = window_state(form);
        o.insert(QStringLiteral("controls"), state ? state->save() : QJsonObject());
        if (const auto* plot = dynamic_cast<const TAbstractForm*>(&form))
            o.insert(QStringLiteral("view"), save_view(*plot));
        windows.insert(w.key, o);
    }
    // bottom_to_top gives back windows, not keys, so key_of turns each one into the name the file
    // uses. Hidden windows are left out of the stacking.
    std::vector<Form*> shown;
    std::map<Form*, QString> key_of;
    for (const LessonWindow& w : lesson_windows()) {
        key_of[w.form] = w.key;
        if (w.form->isVisible())
            shown.push_back(w.form);
    }
    QJsonArray stacking;
    for (Form* form : bottom_to_top(shown))
        stacking.append(key_of[form]);
    // The seed is stored as a double, which holds every 32-bit value exactly, so 4294967295 comes
    // back unchanged.
    return {{QStringLiteral("format"), format_name},
            {QStringLiteral("version"), lesson_version},
            {QStringLiteral("random_seed"), static_cast<double>(random_seed())},
            {QStringLiteral("windows"), windows},
            {QStringLiteral("stacking"), stacking}};
}

// Tests what apply_lesson is going to read, for a lesson about to be saved as well as for one just
// opened. Format and version are not looked at here; for a file, parse_lesson has done that.
QString lesson_problem(const QJsonObject& lesson) {
    for (const char* key : {"title", "description"}) {
        const QJsonValue v = lesson.value(QLatin1String(key));
        // Either text may be absent, but a null counts as present and is refused.
        if (!v.isUndefined() && !v.isString())
            return QStringLiteral("its \"%1\" is not a text").arg(QLatin1String(key));
    }
    if (!is_whole(lesson.value(QLatin1String("random_seed")), 0, 4294967295.0))
        return QStringLiteral("its \"random_seed\" is not a whole number from 0 to 4294967295");
    const QJsonValue windows = lesson.value(QLatin1String("windows"));
    if (!windows.isObject())
        return QStringLiteral("its \"windows\" are missing");
    for (const LessonWindow& w : lesson_windows()) {
        const QJsonValue value = windows.toObject().value(w.key);
        // Only absence is excused: an optional window that is in the lesson is checked like the
        // others.
        if (w.optional && value.isUndefined())
            continue;
        if (QString p = window_problem(w, value); !p.isEmpty())
            return QStringLiteral("window \"%1\": %2").arg(w.key, p);
    }
    const QJsonValue stacking = lesson.value(QLatin1String("stacking"));
    const QString not_stacking = QStringLiteral("its \"stacking\" is not a list of window names");
    // A lesson may do without a stacking. Names that match no window are not refused, as
    // apply_lesson passes over them. The cap on the length bounds the work there, since the list
    // is gone through again for each shown window.
    if (!stacking.isUndefined()) {
        if (!stacking.isArray() || stacking.toArray().size() > 100)
            return not_stacking;
        for (const QJsonValue& name : stacking.toArray())
            if (!name.isString())
                return not_stacking;
    }
    return {};
}

// Works in three passes: each window is set up or hidden, the shown ones are put in order, and
// then they are shown and raised in that order. No window is raised before all have their controls
// and places, so the final stacking is not disturbed by the setting up.
void apply_lesson(const QJsonObject& lesson) {
    const QJsonObject windows = lesson.value(QLatin1String("windows")).toObject();
    std::map<QString, Form*> by_key;
    std::vector<Form*> shown;
    for (const LessonWindow& w : lesson_windows()) {
        by_key[w.key] = w.form;
        if (w.optional && !windows.contains(w.key)) {
            w.form->hide();
            continue;
        }
        const QJsonObject o = windows.value(w.key).toObject();
        apply_window(w, o);
        if (o.value(QLatin1String("shown")).toBool())
            shown.push_back(w.form);
    }
    // The shown windows are shown bottom first, in the saved stacking (those it does not name
    // under the others), so that a window manager stacks them as they stood; then each is raised
    // and activated in that order, so that the last stands on top and has the focus.
    std::vector<Form*> order;
    // For example, with launcher, binomial and heston shown and a stacking of "heston",
    // "launcher", this loop puts binomial first because it is not named, and the next one adds
    // heston and launcher, so that launcher ends on top.
    for (Form* form : shown) {
        bool named = false;
        for (const QJsonValue& name : lesson.value(QLatin1String("stacking")).toArray())
            named = named || by_key[name.toString()] == form;
        if (!named)
            order.push_back(form);
    }
    for (const QJsonValue& name : lesson.value(QLatin1String("stacking")).toArray()) {
        // An unknown name gives a null form, whether it is absent from by_key or was added as null
        // by the lookup in the loop above. It is skipped, and so are windows that are not shown
        // and a name that comes a second time: its first place counts.
        Form* form = by_key.count(name.toString()) ? by_key[name.toString()] : nullptr;
        if (form != nullptr && std::find(shown.begin(), shown.end(), form) != shown.end() &&
            std::find(order.begin(), order.end(), form) == order.end())
            order.push_back(form);
    }
    for (Form* form : order) {
        form->show_form();
        form->repaint_now();
    }
    for (Form* form : order) {
        form->raise();
        form->activateWindow();
        // Handles the events that raising and activating this window have queued before the next
        // window takes its turn.
        QCoreApplication::processEvents();
    }
    // Last, so that what the windows drew while they were set up does not move it on.
    set_random_seed(
        static_cast<std::uint32_t>(lesson.value(QLatin1String("random_seed")).toDouble()));
}

// On failure returns an empty object with the reason in problem; on success clears problem, which
// is what open_lesson tests. Format and version are tested before the contents, so that another
// kind of file or a newer lesson is named as such and not refused for some detail inside it.
QJsonObject parse_lesson(const QByteArray& bytes, QString& problem) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // An error where the text runs out is a file cut short.
        const bool at_end = error.offset >= bytes.trimmed().size();
        problem = at_end ? QStringLiteral("it ends too soon: the file is cut short")
                         : QStringLiteral("it is not JSON (%1 at character %2)")
                               .arg(error.errorString())
                               .arg(error.offset);
        return {};
    }
    if (!doc.isObject()) {
        problem = QStringLiteral("it is not a Quillon lesson");
        return {};
    }
    const QJsonObject lesson = doc.object();
    if (lesson.value(QLatin1String("format")).toString() != format_name) {
        problem = QStringLiteral("it is not a Quillon lesson (its \"format\" is not \"%1\")")
                      .arg(format_name);
        return {};
    }
    const QJsonValue version = lesson.value(QLatin1String("version"));
    // The upper limit keeps the number within the range of int, so that toInt in the message below
    // gives the real version and does not fall back to 0.
    if (!is_whole(version, 1, 1e9)) {
        problem = QStringLiteral("its \"version\" is not a whole number from 1 up");
        return {};
    }
    if (version.toDouble() > lesson_version) {
        problem = QStringLiteral("it was saved by a newer Quillon (lesson version %1; this one "
                                 "reads versions up to %2)")
                      .arg(version.toInt())
                      .arg(lesson_version);
        return {};
    }
    problem.clear();
    return lesson;
}

void save_lesson(const QString& path) {
    // A lesson that could not be opened again is not written: a box holding what it does not
    // accept is named, so that it can be corrected first.
    const QJsonObject lesson = lesson_document();
    if (const QString problem = lesson_problem(lesson); !problem.isEmpty())
        throw Exception(QStringLiteral("Cannot save the lesson \"%1\": %2. Correct it and save "
                                       "again.")
                            .arg(file_name(path), problem)
                            .toStdString());
    const QByteArray bytes = QJsonDocument(lesson).toJson(QJsonDocument::Indented);
    // The callback returns true only when every byte was taken; a short write gives false.
    save_file_atomically(path,
                         [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

void open_lesson(const QString& path) {
    // Always throws, so the code after a call to it runs only when that problem was not there.
    const auto refuse = [&](const QString& problem) {
        throw Exception(QStringLiteral("Cannot open the lesson \"%1\": %2.")
                            .arg(file_name(path), problem)
                            .toStdString());
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));
    if (file.size() > largest_lesson)
        refuse(QStringLiteral("it is larger than 256 MB, far larger than a lesson"));
    const QByteArray bytes = file.read(largest_lesson + 1);
    if (file.error() != QFileDevice::NoError)
        refuse(QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));
    QString problem;
    const QJsonObject lesson = parse_lesson(bytes, problem);
    // A problem from parse_lesson goes first: it comes with an empty object, and lesson_problem
    // would replace the real reason with a complaint about the missing seed.
    if (problem.isEmpty())
        problem = lesson_problem(lesson);
    if (!problem.isEmpty())
        refuse(problem);
    apply_lesson(lesson);
}
