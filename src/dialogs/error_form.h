#pragma once

#include "platform/form.h"

class BitmapButton;
class CheckBox;
class Label;
class Memo;

// A message window: a bold title line, a message line, an optional check box and "OK", with
// "More Info" folding out a text box of details. Every showing starts folded (height 142);
// unfolded it is 254 high. The width follows the message or the check box, at least 237, and
// wide enough to show the whole caption in the window manager's caption bar.
class Terror_form : public Form {
    Q_OBJECT

  public:
    Terror_form();

    Label* Label1;         // title line, bold
    Label* Label2;         // message line
    CheckBox* CheckBox1;   // an option, set or hidden by the caller
    BitmapButton* BitBtn1; // "OK"
    BitmapButton* BitBtn2; // "More Info" / "Hide Info"
    Memo* Memo1;           // the details, shown when unfolded

    // The details shown by "More Info"; the single text "-" means there are none.
    QString details_text = QStringLiteral("-");

    void FormShow() override;
    void BitBtn1Click();
    void BitBtn2Click();

    // Fills in the window for a caller: an empty option hides the check box (unticked).
    void set_message(const QString& title, const QString& message, const QString& option = {},
                     const QString& details = QStringLiteral("-"));
    // Shows the window filled in by set_message and waits until "OK" closes it. Returns the
    // check box's state.
    bool execute();

    // The outer width that shows the whole caption in a caption bar.
    int caption_width() const;

  protected:
    // Enter closes the window as "OK" does, unless a focused button takes it for itself.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void set_height(int height);
};

extern Terror_form* error_form;
