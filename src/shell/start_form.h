#pragma once

#include "platform/form.h"

class TButton;

// The launcher: six buttons, each showing a model window or a model window with its companions.
// It is the main window: closing it ends the program.
class TStartForm : public Form {
    Q_OBJECT

  public:
    TStartForm();

    TButton* Button1; // "Interest Form"
    TButton* Button2; // "Binomial Form"
    TButton* Button3; // "Finite Difference Method"
    TButton* Button4; // "Portfolio Theory"
    TButton* Button5; // "Brownian Motion"
    TButton* Button6; // "Heston SV Method"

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
