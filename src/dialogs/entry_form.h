#pragma once

#include "platform/form.h"

class PushButton;
class DatePicker;
class EditBox;

// A small borderless box for typing a number. "OK" accepts the text only when it reads as a
// number, keeps the value in entered_value and closes the box; otherwise the box stays open
// with the text as typed. The date picker lies over the edit box; a caller that wants a
// number hides it (execute_number does).
class TEntryForm : public Form {
    Q_OBJECT

  public:
    TEntryForm();

    EditBox* Edit1;
    PushButton* Button1; // "OK"
    DatePicker* DateTimePicker1;

    // The number accepted by the last successful "OK"; 0 until then.
    double entered_value = 0;

    void Button1Click();

    // Shows the box for a number (date picker hidden) and waits until it closes. True when
    // "OK" accepted a number, false when the box was dismissed with Escape.
    bool execute_number();

  protected:
    // Enter in the box presses "OK".
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool accepted_ = false;
};

extern TEntryForm* EntryForm;
