/*
 * Compares the window's box texts with the values the last run read and words the differences.
 * heston_changes_since() builds the list of changes in box order, and the other functions turn
 * such a list into text without reading the boxes again. heston_stale_note() joins the old values,
 * the new ones and the unreadable boxes into one sentence.
 */
#include "models/heston/ui/heston_stale_ui.h"

#include "numeric/errors.h"
#include "platform/convert.h"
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
    // For an unreadable box `text` holds the raw typing, so it must not appear here as a value.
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
    // Empty when every changed box is unreadable; the note then names no new values and goes
    // straight to the bracketed part.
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

std::vector<HestonChange> heston_changes_since(const HestonInputs& read,
                                               const HestonBoxTexts& texts, HestonModel& typed) {
    using Kind = HestonChange::Kind;
    struct Box {
        const char16_t* name;
        Kind kind;
        double was;
        double HestonModel::*field; // where a model box's number goes in `typed`
    };
    const HestonModel& m = read.model;
    // Row k is compared with texts[k], so the rows must keep the order of HestonBoxTexts, with n
    // last because runs_box picks the integer reading by position.
    const Box boxes[heston_box_count] = {
        {u"\u03c1 from", Kind::sweep, read.rho_from, nullptr},
        {u"\u03c1 to", Kind::sweep, read.rho_to, nullptr},
        {u"\u03c1 step", Kind::sweep, read.rho_step, nullptr},
        {u"\u03b3 from", Kind::sweep, read.gamma_from, nullptr},
        {u"\u03b3 to", Kind::sweep, read.gamma_to, nullptr},
        {u"\u03b3 step", Kind::sweep, read.gamma_step, nullptr},
        {u"V\u2080", Kind::model, m.initial_variance, &HestonModel::initial_variance},
        {u"S\u2080", Kind::model, m.initial_price, &HestonModel::initial_price},
        {u"r", Kind::model, m.rate, &HestonModel::rate},
        {u"\u03bb", Kind::model, m.lambda, &HestonModel::lambda},
        {u"\u03ba", Kind::model, m.kappa, &HestonModel::kappa},
        {u"\u03b8", Kind::model, m.theta, &HestonModel::theta},
        {u"h", Kind::simulation, m.h_step, &HestonModel::h_step},
        {u"\u03c4", Kind::model, m.tau, &HestonModel::tau},
        {u"n", Kind::sweep, static_cast<double>(read.runs), nullptr},
    };
    constexpr int runs_box = heston_box_count - 1;
    // Starting from the run's model leaves its value in place for each box that is unchanged or
    // unreadable.
    typed = m;
    std::vector<HestonChange> changes;
    for (int k = 0; k < heston_box_count; ++k) {
        const Box& b = boxes[k];
        HestonChange c;
        c.name = QString::fromUtf16(b.name);
        c.kind = b.kind;
        c.was = b.was;
        try {
            // As "Monte Carlo" reads the box: n as a whole number.
            c.now = k == runs_box ? str_to_int(texts[k]) : str_to_float(texts[k]);
            // Values are compared, not spellings: 0.040 typed over a run's 0.04 is no change, and
            // the box is left out of the list.
            if (c.now == c.was)
                continue;
            c.text = theory_number(c.now, 15);
            // Rows for the grid and n carry a null member pointer, which must not be dereferenced.
            // With V₀ read as 0.04 and now 0.05, `was` stays 0.04 while typed.initial_variance
            // becomes 0.05.
            if (b.field != nullptr)
                typed.*b.field = c.now;
        } catch (const Exception&) {
            // A box that fails to parse still counts as a change, keeping its typed text for the
            // note.
            c.is_number = false;
            c.text = texts[k];
        }
        changes.push_back(c);
    }
    return changes;
}
