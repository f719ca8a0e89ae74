/*
 * Turns a plot window's view into JSON and back, using the same key names in three steps:
 * save_view writes it, check_view finds the first thing wrong with a stored one, and apply_view
 * sets it. apply_view tests nothing, and a missing end would read as 0 and a missing flag as
 * false, so check_view has to pass first, for the same window. The theory line counts only for a
 * window that already has one.
 */
#include "plot/view_state.h"

#include "plot/abstract_form.h"
#include "plot/theory_line.h"

#include <QJsonValue>

#include <cmath>

namespace {
const char* const ends[] = {"left", "right", "bottom", "top"};
const char* const flags[] = {"zoom_x", "zoom_y"};
const QString theory_key = QStringLiteral("theory_line");
} // namespace

QJsonObject save_view(const TAbstractForm& form) {
    QJsonObject view{
        {QStringLiteral("left"), form.view_left},     {QStringLiteral("right"), form.view_right},
        {QStringLiteral("bottom"), form.view_bottom}, {QStringLiteral("top"), form.view_top},
        {QStringLiteral("zoom_x"), form.zoom_x},      {QStringLiteral("zoom_y"), form.zoom_y}};
    if (const TheoryLine* line = form.theory_line_if_made())
        view.insert(theory_key, line->shown());
    return view;
}

QString check_view(const TAbstractForm& form, const QJsonValue& value) {
    if (!value.isObject())
        return QStringLiteral("the view is not an object");
    const QJsonObject view = value.toObject();
    for (const char* end : ends) {
        const QJsonValue v = view.value(QLatin1String(end));
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            return QStringLiteral("the view's \"%1\" is not a number").arg(QLatin1String(end));
    }
    // The ends must be strictly in order: a view with left 3 and right 3 has no width and is
    // refused.
    if (!(view.value(QLatin1String("left")).toDouble() <
          view.value(QLatin1String("right")).toDouble()) ||
        !(view.value(QLatin1String("bottom")).toDouble() <
          view.value(QLatin1String("top")).toDouble()))
        return QStringLiteral("the view's ends are not in order");
    for (const char* flag : flags)
        if (!view.value(QLatin1String(flag)).isBool())
            return QStringLiteral("the view's \"%1\" is not true or false")
                .arg(QLatin1String(flag));
    // A view that carries this key for a window without a theory line is accepted, and apply_view
    // then ignores the key.
    if (form.theory_line_if_made() && !view.value(theory_key).isBool())
        return QStringLiteral("the view's \"theory_line\" is not true or false");
    return {};
}

void apply_view(TAbstractForm& form, const QJsonObject& view) {
    form.set_view(view.value(QLatin1String("left")).toDouble(),
                  view.value(QLatin1String("right")).toDouble(),
                  view.value(QLatin1String("bottom")).toDouble(),
                  view.value(QLatin1String("top")).toDouble());
    form.zoom_x = view.value(QLatin1String("zoom_x")).toBool();
    form.zoom_y = view.value(QLatin1String("zoom_y")).toBool();
    if (form.theory_line_if_made())
        form.theory_line().set_shown(view.value(theory_key).toBool());
}
