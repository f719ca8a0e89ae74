#include "models/heston/ui/heston_stale_ui.h"

#include "plot/theory_line.h"

#include <QStringList>

#include <algorithm>

namespace {
bool of_kind(const HestonChange& c, std::initializer_list<HestonChange::Kind> kinds) {
    return std::find(kinds.begin(), kinds.end(), c.kind) != kinds.end();
}

QString joined(const QStringList& parts) {
    return parts.join(QStringLiteral(", "));
}
} // namespace

QString heston_changes_was(const std::vector<HestonChange>& changes,
                           std::initializer_list<HestonChange::Kind> kinds, bool numbers_only) {
    QStringList parts;
    for (const HestonChange& c : changes)
        if (of_kind(c, kinds) && (c.is_number || !numbers_only))
            parts << c.name + QStringLiteral(" = ") + theory_number(c.was, 15);
    return joined(parts);
}

QString heston_changes_now(const std::vector<HestonChange>& changes,
                           std::initializer_list<HestonChange::Kind> kinds) {
    QStringList parts;
    for (const HestonChange& c : changes)
        if (c.is_number && of_kind(c, kinds))
            parts << c.name + QStringLiteral(" = ") + c.text;
    return joined(parts);
}

QString heston_stale_note(const std::vector<HestonChange>& changes) {
    if (changes.empty())
        return {};
    using Kind = HestonChange::Kind;
    const auto all = {Kind::model, Kind::simulation, Kind::sweep};
    QString note = QStringLiteral("Histogram and labels are for ") +
                   heston_changes_was(changes, all) + QStringLiteral(": press \"Monte Carlo\"");
    const QString now = heston_changes_now(changes, all);
    if (!now.isEmpty())
        note += QStringLiteral(" for ") + now;
    QStringList bad;
    for (const HestonChange& c : changes)
        if (!c.is_number)
            bad << c.name + QStringLiteral(" '") + c.text + QStringLiteral("'");
    if (!bad.isEmpty())
        note += QStringLiteral(" (") + joined(bad) +
                (bad.size() == 1 ? QStringLiteral(" is not a number)")
                                 : QStringLiteral(" are not numbers)"));
    return note;
}
