/*
 * Attaches a table of help entries to a form and reads it back for tooltips and captions. Setting
 * a table writes each entry's text into its control, then moves the table into a QObject child of
 * the form, which owns it and destroys it with itself. Later reads find that child by its object
 * name and query the controls for their present values. The table holds plain pointers, so a
 * listed control has to live as long as the table is read.
 */
#include "platform/control_help.h"

#include "platform/controls.h"
#include "platform/form.h"

#include <QObject>

#include <utility>

namespace {
const QString table_object_name = QStringLiteral("quillon_control_help");

// The table, kept as a child object of its window.
class ControlHelpTable : public QObject {
  public:
    ControlHelpTable(Form& form, std::vector<ControlHelp> table)
        : QObject(&form), table(std::move(table)) {
        setObjectName(table_object_name);
    }
    std::vector<ControlHelp> table;
};

// The name does the selecting: ControlHelpTable has no Q_OBJECT, so its type alone would match any
// QObject child. No other direct child of the form may carry this name.
ControlHelpTable* table_of(const Form& form) {
    return form.findChild<ControlHelpTable*>(table_object_name, Qt::FindDirectChildrenOnly);
}

// The value of a control as a caption writes it.
QString control_value(const ControlHelp& entry) {
    // An entry's own function wins over the control's type.
    if (entry.value)
        return entry.value();
    QWidget* c = entry.control;
    if (const auto* edit = dynamic_cast<const EditBox*>(c))
        return edit->text().trimmed();
    if (const auto* check = dynamic_cast<const CheckBox*>(c))
        return check->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    // The ampersand that marks a keyboard mnemonic is dropped from the item's text.
    if (const auto* group = dynamic_cast<const RadioGroup*>(c))
        return group->item_index() < 0 ? QStringLiteral("none")
                                       : group->item(group->item_index()).remove(QLatin1Char('&'));
    if (const auto* spin = dynamic_cast<const SpinEdit*>(c))
        return QString::number(spin->value());
    if (const auto* track = dynamic_cast<const TrackBar*>(c))
        return QString::number(track->position());
    if (const auto* date = dynamic_cast<const DatePicker*>(c))
        return date->date().toString(Qt::ISODate);
    return {};
}
} // namespace

void set_control_help(Form& form, std::vector<ControlHelp> table) {
    for (const ControlHelp& entry : table) {
        if (entry.control == nullptr)
            continue;
        entry.control->setToolTip(entry.text);
        entry.control->setAccessibleDescription(entry.text);
        if (auto* group = dynamic_cast<RadioGroup*>(entry.control))
            for (int i = 0; i < group->count() && i < entry.items.size(); ++i)
                group->set_item_hint(i, entry.items[i]);
    }
    // The old table goes first, so the lookup by name never has two to choose from. References
    // returned earlier by control_help dangle from here on.
    delete table_of(form);
    new ControlHelpTable(form, std::move(table));
}

const std::vector<ControlHelp>& control_help(const Form& form) {
    static const std::vector<ControlHelp> none;
    const ControlHelpTable* t = table_of(form);
    return t == nullptr ? none : t->table;
}

QStringList parameter_values(const Form& form) {
    QStringList values;
    for (const ControlHelp& entry : control_help(form)) {
        // Visibility is asked relative to the client area, so captions also work while the form
        // itself is not shown.
        if (!entry.parameter || entry.control == nullptr ||
            !entry.control->isVisibleTo(form.client()))
            continue;
        values << entry.name + QStringLiteral(" = ") + control_value(entry);
    }
    return values;
}
