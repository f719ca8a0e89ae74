#pragma once

#include "platform/form.h"

class PushButton;

// The launcher: six buttons, each showing a model window or a model window with its companions,
// under a menu bar (File, Tools, Help). It is the main window: closing it ends the program.
class TStartForm : public Form {
    Q_OBJECT

  public:
    TStartForm();

    PushButton* Button1; // "Interest Form"
    PushButton* Button2; // "Binomial Form"
    PushButton* Button3; // "Finite Difference Method"
    PushButton* Button4; // "Portfolio Theory"
    PushButton* Button5; // "Brownian Motion"
    PushButton* Button6; // "Heston SV Method"

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();

  protected:
    void closeEvent(QCloseEvent* event) override;
};

extern TStartForm* StartForm;
