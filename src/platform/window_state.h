#pragma once

#include "numeric/number_step.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CheckBox;
class EditBox;
class Form;
class QObject;
class QWidget;
class RadioGroup;
class SpinEdit;
class TrackBar;

// What a user sets in one window, declared once beside its controls: each control under the key
// it is saved by, what it accepts, and what a live change of it recomputes.
//
// Live changes. A number box steps with Up and Down (Shift: ten units), and with the mouse wheel
// while the pointer is over it and it has the focus, by one unit of the digit left of its text
// cursor (step_number); a text that is not a number does not step. A spin box or track bar with a
// live handler runs it on every change the user makes. Each step is announced to assistive
// technology as a value change. The live handler then runs through dispatch() from a call posted
// behind the step, so that steps which arrive before it has run (a held key, a fast wheel) merge
// into one run that reads the latest value.
class WindowState {
  public:
    using Live = std::function<void()>;

    // A number box. `live` recomputes what the box feeds, as the window's own button or paint
    // would; empty, the box steps and nothing runs.
    WindowState& number(EditBox* box, QString key, NumberRange range, Live live = {});
    // A box of free text (a name): saved, never stepped.
    WindowState& text(EditBox* box, QString key);
    WindowState& check(CheckBox* box, QString key);
    WindowState& choice(RadioGroup* group, QString key);
    // A spin box or track bar; a live handler becomes its change handler, run merged.
    WindowState& whole(SpinEdit* spin, QString key, Live live = {});
    WindowState& track(TrackBar* bar, QString key, Live live = {});
    // A track bar whose limits one of the window's data entries sets on load: its saved position
    // is checked against [low, high], the widest limits the window gives it, and set after the
    // data entries, within the limits they have set.
    WindowState& track_within(TrackBar* bar, QString key, int low, int high, Live live = {});

    // What the window makes that its controls do not hold (entered assets, the random state a
    // stored simulation was drawn from): `save` writes it, `check` names what is wrong with a
    // saved value (empty: it can be loaded) and `load` takes a checked one.
    struct Data {
        std::function<QJsonValue()> save;
        std::function<QString(const QJsonValue&)> check;
        std::function<void(const QJsonValue&)> load;
        // What a lesson saved before this entry existed stands for (no paths, no assets): a
        // missing key loads this value. Undefined, the key is required ("key: missing").
        QJsonValue absent = QJsonValue(QJsonValue::Undefined);
    };
    WindowState& data(QString key, Data data);
    // Runs once a load has set every value: the window recomputes and repaints from them.
    WindowState& after_load(Live redraw);

    // Every value under its key: a box's text, a check's true or false, a group's item index, a
    // spin box's or track bar's whole number, and each data entry's own.
    QJsonObject save() const;
    // The first problem of `values` for this window ("sigma: 'abc' is not a number",
    // "n: missing"), or an empty text when every declared key holds a value its control takes:
    // a box's number text within its range, an item index, a whole number within a spin box's
    // or track bar's limits, a data entry its check accepts. Keys it does not know are ignored.
    QString check(const QJsonObject& values) const;
    // Sets checked values: the boxes' texts first, then the choices, the data, and last the
    // after-load handler.
    void apply(const QJsonObject& values) const;
    // check, then apply when there is no problem; returns the problem.
    QString load(const QJsonObject& values) const;

    struct Entry {
        enum class Kind { Number, Text, Check, Choice, Whole, Track, Data };
        Kind kind;
        QWidget* control = nullptr;
        QString key;
        NumberRange range;
        Live live;
        Data data;
    };
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    WindowState& add(Entry entry);
    std::vector<Entry> entries_;
    Live after_load_;
};

// Gives the window its declaration: number boxes step, live handlers run merged. Called once,
// in FormCreate, after the controls are made.
void set_window_state(Form& form, WindowState state);
// The window's declaration; null when it has none.
const WindowState* window_state(const Form& form);
