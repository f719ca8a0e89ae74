#include "platform/window_state.h"

#include "numeric/number_text.h"
#include "platform/controls.h"
#include "platform/dispatch.h"
#include "platform/form.h"

#include <QAccessible>
#include <QJsonValue>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWheelEvent>

#include <cmath>

namespace {

// A wheel notch, in eighths of a degree; high-resolution wheels send parts of one.
constexpr int notch = 120;

// Holds a window's declaration and runs its live changes: a child of the window, so it goes
// with it, and the watcher of its number boxes' keys and wheel.
class LiveState : public QObject {
  public:
    LiveState(Form& form, WindowState state)
        : QObject(&form), state_(std::move(state)), pending_(state_.entries().size(), false),
          wheel_(state_.entries().size(), 0) {
        setObjectName(QStringLiteral("window_state"));
        const auto& entries = state_.entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const WindowState::Entry& e = entries[i];
            using Kind = WindowState::Entry::Kind;
            if (e.kind == Kind::Number)
                e.control->installEventFilter(this);
            if (!e.live)
                continue;
            if (e.kind == Kind::Whole)
                static_cast<SpinEdit*>(e.control)->OnChange = [this, i] { changed(i); };
            if (e.kind == Kind::Track)
                static_cast<TrackBar*>(e.control)->OnChange = [this, i] { changed(i); };
        }
    }

    const WindowState& state() const { return state_; }

  protected:
    // Only keys and the wheel are looked at: the box's other events include those of its own
    // destruction, when it is no longer an edit box.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool key = event->type() == QEvent::KeyPress;
        if (!key && event->type() != QEvent::Wheel)
            return QObject::eventFilter(watched, event);
        const auto& entries = state_.entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].control != watched ||
                entries[i].kind != WindowState::Entry::Kind::Number)
                continue;
            auto* box = static_cast<EditBox*>(entries[i].control);
            return key ? key_pressed(i, box, static_cast<QKeyEvent*>(event))
                       : wheel_turned(i, box, static_cast<QWheelEvent*>(event));
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    // Up and Down step the box, by ten units with Shift; held with Ctrl, Alt or Meta they are
    // left to the window's shortcuts. The keys are the box's own even when its text does not
    // step, so they never move the plot behind it.
    bool key_pressed(std::size_t i, EditBox* box, QKeyEvent* e) {
        if (e->key() != Qt::Key_Up && e->key() != Qt::Key_Down)
            return false;
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const int direction = e->key() == Qt::Key_Up ? 1 : -1;
        const int units = e->modifiers() & Qt::ShiftModifier ? 10 : 1;
        step(i, box, direction * units);
        e->accept();
        return true;
    }

    // The wheel steps a box that has the focus; over any other box it goes on to the window.
    bool wheel_turned(std::size_t i, EditBox* box, QWheelEvent* e) {
        if (!box->hasFocus())
            return false;
        // Shift turns some wheels sideways: either axis steps.
        const QPoint angle = e->angleDelta();
        wheel_[i] += angle.y() != 0 ? angle.y() : angle.x();
        const int notches = wheel_[i] / notch;
        wheel_[i] -= notches * notch;
        const int units = e->modifiers() & Qt::ShiftModifier ? 10 : 1;
        for (int k = 0; k < std::abs(notches); ++k)
            step(i, box, (notches > 0 ? 1 : -1) * units);
        e->accept();
        return true;
    }

    void step(std::size_t i, EditBox* box, int units) {
        if (!box->isEnabled() || box->isReadOnly())
            return;
        const std::string text = box->QLineEdit::text().toStdString();
        const auto stepped = step_number(text, box->cursorPosition(), units,
                                         state_.entries()[i].range, number_separators().decimal);
        if (!stepped)
            return;
        // Replaced as an edit, so that Ctrl+Z takes the step back.
        box->selectAll();
        box->insert(QString::fromStdString(stepped->text));
        box->setCursorPosition(stepped->cursor);
        QAccessibleValueChangeEvent announce(box, box->QLineEdit::text());
        QAccessible::updateAccessibility(&announce);
        changed(i);
    }

    // A change the user makes (the control has the focus) runs its live handler from a call
    // posted behind it, once for all the changes that arrive before that call; a change made
    // from code runs it at once, as the control's own handler would.
    void changed(std::size_t i) {
        const WindowState::Entry& e = state_.entries()[i];
        if (!e.live)
            return;
        if (!e.control->hasFocus()) {
            dispatch(e.live);
            return;
        }
        if (pending_[i])
            return;
        pending_[i] = true;
        if (!run_posted_) {
            run_posted_ = true;
            QMetaObject::invokeMethod(
                this, [this] { run_pending(); }, Qt::QueuedConnection);
        }
    }

    void run_pending() {
        run_posted_ = false;
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            if (!pending_[i])
                continue;
            pending_[i] = false;
            dispatch(state_.entries()[i].live);
        }
    }

    WindowState state_;
    std::vector<bool> pending_;
    std::vector<int> wheel_; // a wheel's turn not yet a whole notch, per box
    bool run_posted_ = false;
};

LiveState* live_state(const Form& form) {
    return form.findChild<LiveState*>(QStringLiteral("window_state"), Qt::FindDirectChildrenOnly);
}

QString quoted(const QString& text) {
    return QStringLiteral("'") + text + QStringLiteral("'");
}

// What is wrong with `value` for the control of `e`; empty when it can be set.
QString problem(const WindowState::Entry& e, const QJsonValue& value) {
    using Kind = WindowState::Entry::Kind;
    switch (e.kind) {
    case Kind::Number: {
        if (!value.isString())
            return QStringLiteral("a number written as text is expected");
        const auto x = text_to_float(value.toString().toStdString());
        if (!x)
            return quoted(value.toString()) + QStringLiteral(" is not a number");
        if (!e.range.contains(*x))
            return quoted(value.toString()) + QStringLiteral(" is outside what the box accepts");
        return {};
    }
    case Kind::Text:
        return value.isString() ? QString() : QStringLiteral("a text is expected");
    case Kind::Check:
        return value.isBool() ? QString() : QStringLiteral("true or false is expected");
    case Kind::Choice: {
        const int count = static_cast<RadioGroup*>(e.control)->count();
        // -1: no item chosen, as a group can stand before its first click.
        if (!value.isDouble() || value.toDouble() != std::floor(value.toDouble()) ||
            value.toDouble() < -1 || value.toDouble() >= count)
            return QStringLiteral("an item number from -1 (none) to %1 is expected").arg(count - 1);
        return {};
    }
    case Kind::Whole:
    case Kind::Track: {
        int low = 0;
        int high = 0;
        if (e.kind == Kind::Whole) {
            low = static_cast<SpinEdit*>(e.control)->minimum();
            high = static_cast<SpinEdit*>(e.control)->maximum();
        } else if (std::isfinite(e.range.min)) {
            low = static_cast<int>(e.range.min);
            high = static_cast<int>(e.range.max);
        } else {
            low = static_cast<TrackBar*>(e.control)->min();
            high = static_cast<TrackBar*>(e.control)->max();
        }
        if (!value.isDouble() || value.toDouble() != std::floor(value.toDouble()) ||
            value.toDouble() < low || value.toDouble() > high)
            return QStringLiteral("a whole number from %1 to %2 is expected").arg(low).arg(high);
        return {};
    }
    case Kind::Data:
        return e.data.check ? e.data.check(value) : QString();
    }
    return {};
}

void set_value(const WindowState::Entry& e, const QJsonValue& value) {
    using Kind = WindowState::Entry::Kind;
    switch (e.kind) {
    case Kind::Number:
    case Kind::Text:
        static_cast<EditBox*>(e.control)->set_text(value.toString());
        break;
    case Kind::Check:
        static_cast<CheckBox*>(e.control)->set_checked(value.toBool());
        break;
    case Kind::Choice:
        static_cast<RadioGroup*>(e.control)->set_item_index(value.toInt());
        break;
    case Kind::Whole:
        static_cast<SpinEdit*>(e.control)->set_value(value.toInt());
        break;
    case Kind::Track:
        static_cast<TrackBar*>(e.control)->set_position(value.toInt());
        break;
    case Kind::Data:
        if (e.data.load)
            e.data.load(value);
        break;
    }
}

// Boxes first, so that the handlers that choices and checks run read the loaded texts; data
// last, over what those handlers may have recomputed; track bars whose limits the data sets
// after it.
int load_order(const WindowState::Entry& e) {
    using Kind = WindowState::Entry::Kind;
    if (e.kind == Kind::Track && std::isfinite(e.range.min))
        return 3;
    switch (e.kind) {
    case Kind::Number:
    case Kind::Text:
        return 0;
    case Kind::Check:
    case Kind::Choice:
    case Kind::Whole:
    case Kind::Track:
        return 1;
    case Kind::Data:
        return 2;
    }
    return 2;
}

} // namespace

WindowState& WindowState::data(QString key, Data data) {
    Entry e{Entry::Kind::Data, nullptr, std::move(key), {}, {}, {}};
    e.data = std::move(data);
    return add(std::move(e));
}

WindowState& WindowState::after_load(Live redraw) {
    after_load_ = std::move(redraw);
    return *this;
}

WindowState& WindowState::add(Entry entry) {
    entries_.push_back(std::move(entry));
    return *this;
}

WindowState& WindowState::number(EditBox* box, QString key, NumberRange range, Live live) {
    return add({Entry::Kind::Number, box, std::move(key), range, std::move(live), {}});
}
WindowState& WindowState::text(EditBox* box, QString key) {
    return add({Entry::Kind::Text, box, std::move(key), {}, {}, {}});
}
WindowState& WindowState::check(CheckBox* box, QString key) {
    return add({Entry::Kind::Check, box, std::move(key), {}, {}, {}});
}
WindowState& WindowState::choice(RadioGroup* group, QString key) {
    return add({Entry::Kind::Choice, group, std::move(key), {}, {}, {}});
}
WindowState& WindowState::whole(SpinEdit* spin, QString key, Live live) {
    return add({Entry::Kind::Whole, spin, std::move(key), {}, std::move(live), {}});
}
WindowState& WindowState::track(TrackBar* bar, QString key, Live live) {
    return add({Entry::Kind::Track, bar, std::move(key), {}, std::move(live), {}});
}
WindowState& WindowState::track_within(TrackBar* bar, QString key, int low, int high, Live live) {
    const NumberRange positions = NumberRange::between(low, high);
    return add({Entry::Kind::Track, bar, std::move(key), positions, std::move(live), {}});
}

QJsonObject WindowState::save() const {
    QJsonObject values;
    for (const Entry& e : entries_) {
        switch (e.kind) {
        case Entry::Kind::Number:
        case Entry::Kind::Text:
            values.insert(e.key, static_cast<EditBox*>(e.control)->QLineEdit::text());
            break;
        case Entry::Kind::Check:
            values.insert(e.key, static_cast<CheckBox*>(e.control)->checked());
            break;
        case Entry::Kind::Choice:
            values.insert(e.key, static_cast<RadioGroup*>(e.control)->item_index());
            break;
        case Entry::Kind::Whole:
            values.insert(e.key, static_cast<SpinEdit*>(e.control)->value());
            break;
        case Entry::Kind::Track:
            values.insert(e.key, static_cast<TrackBar*>(e.control)->position());
            break;
        case Entry::Kind::Data:
            values.insert(e.key, e.data.save ? e.data.save() : QJsonValue());
            break;
        }
    }
    return values;
}

QString WindowState::check(const QJsonObject& values) const {
    for (const Entry& e : entries_) {
        const auto it = values.constFind(e.key);
        if (it == values.constEnd()) {
            if (e.kind == Entry::Kind::Data && !e.data.absent.isUndefined())
                continue;
            return e.key + QStringLiteral(": missing");
        }
        const QString wrong = problem(e, *it);
        if (!wrong.isEmpty())
            return e.key + QStringLiteral(": ") + wrong;
    }
    return {};
}

void WindowState::apply(const QJsonObject& values) const {
    for (int order = 0; order <= 3; ++order)
        for (const Entry& e : entries_)
            if (load_order(e) == order)
                set_value(e, values.contains(e.key) ? values.value(e.key) : e.data.absent);
    if (after_load_)
        dispatch(after_load_);
}

QString WindowState::load(const QJsonObject& values) const {
    QString wrong = check(values);
    if (wrong.isEmpty())
        apply(values);
    return wrong;
}

void set_window_state(Form& form, WindowState state) {
    delete live_state(form);
    new LiveState(form, std::move(state));
}

const WindowState* window_state(const Form& form) {
    const LiveState* live = live_state(form);
    return live ? &live->state() : nullptr;
}
