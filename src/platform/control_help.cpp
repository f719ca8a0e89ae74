#include "platform/control_help.h"

#include "platform/controls.h"
#include "platform/form.h"

#include <QFocusEvent>
#include <QObject>
#include <QToolTip>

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

// Shows a control's tooltip when the keyboard brings the focus to it (Tab, Shift+Tab, a
// mnemonic), as the pointer resting on it does; the tooltip goes when the focus leaves.
class FocusTooltip : public QObject {
  public:
    explicit FocusTooltip(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("quillon_focus_tooltip"));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w == nullptr)
            return false;
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                 reason == Qt::ShortcutFocusReason) &&
                !w->toolTip().isEmpty())
                QToolTip::showText(w->mapToGlobal(QPoint(0, w->height() + 2)), w->toolTip(), w);
        } else if (event->type() == QEvent::FocusOut) {
            QToolTip::hideText();
        }
        return false;
    }
};

ControlHelpTable* table_of(const Form& form) {
    // Found by its name: the table is the window's only child of that name.
    return static_cast<ControlHelpTable*>(
        form.findChild<QObject*>(table_object_name, Qt::FindDirectChildrenOnly));
}

// The value of a control as a caption writes it.
QString control_value(const ControlHelp& entry) {
    if (entry.value)
        return entry.value();
    QWidget* c = entry.control;
    if (const auto* edit = dynamic_cast<const EditBox*>(c))
        return edit->text().trimmed();
    if (const auto* check = dynamic_cast<const CheckBox*>(c))
        return check->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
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
    QObject* focus_tooltip = form.findChild<QObject*>(QStringLiteral("quillon_focus_tooltip"),
                                                      Qt::FindDirectChildrenOnly);
    if (focus_tooltip == nullptr)
        focus_tooltip = new FocusTooltip(&form);
    for (const ControlHelp& entry : table) {
        if (entry.control == nullptr)
            continue;
        entry.control->setToolTip(entry.text);
        entry.control->setAccessibleDescription(entry.text);
        entry.control->installEventFilter(focus_tooltip);
        if (auto* group = dynamic_cast<RadioGroup*>(entry.control))
            for (int i = 0; i < group->count() && i < entry.items.size(); ++i) {
                group->set_item_hint(i, entry.items[i]);
                if (QWidget* item = group->item_button(i))
                    item->installEventFilter(focus_tooltip);
            }
    }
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
        if (!entry.parameter || entry.control == nullptr ||
            !entry.control->isVisibleTo(form.client()))
            continue;
        values << entry.name + QStringLiteral(" = ") + control_value(entry);
    }
    return values;
}
