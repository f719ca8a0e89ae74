#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class Form;
class QWidget;

// What one control of a window means, written once per window in a table beside its controls.
struct ControlHelp {
    ControlHelp(QWidget* control, QString name, QString text, QStringList items = {},
                std::function<QString()> value = {}, bool parameter = true)
        : control(control), name(std::move(name)), text(std::move(text)), items(std::move(items)),
          value(std::move(value)), parameter(parameter) {}

    // An EditBox, CheckBox, TrackBar, SpinEdit, DatePicker, SpeedButton, PushButton or RadioGroup.
    QWidget* control = nullptr;
    // Its name as the window's help page and a picture's caption write it: "a", "σ", "n",
    // "Call/Put", "Auto adjust".
    QString name;
    // The tooltip: what it is, its unit, its valid range and where it enters the model, e.g.
    // "speed of mean reversion a, per year, > 0: dr = a (b − r) dt + σ dW".
    QString text;
    // For a RadioGroup: one tooltip per item, in the items' order (may be left empty).
    QStringList items;
    // The value a caption writes; when empty, the control's own: an edit box's text, a check
    // box's "on"/"off", a radio group's chosen item, a spin box's or track bar's value.
    std::function<QString()> value;
    // A parameter of the model: written in captions as "name = value". Buttons are not.
    bool parameter = true;
};

// Gives each control of the table its tooltip and the same text as its accessible description
// (each radio item its own), and keeps the table with the window.
void set_control_help(Form& form, std::vector<ControlHelp> table);
// The window's table; empty when it has none.
const std::vector<ControlHelp>& control_help(const Form& form);
// "name = value" for each parameter of the table, in the table's order, for those of its controls
// that are visible.
QStringList parameter_values(const Form& form);
