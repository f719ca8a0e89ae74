/*
 * Lays out the launcher window and ties its buttons to the model windows. The handlers create
 * nothing: they show forms that already exist, reached through global pointers read at the moment
 * of the click. The forms may therefore be made after the launcher, but must exist before a button
 * is pressed.
 */
#include "shell/start_form.h"

#include "dialogs/tools_ui.h"
#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"
#include "models/brownian/ui/brownian_form.h"
#include "models/fdm/ui/fdm_form.h"
#include "models/heston/ui/heston_form.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/portfolio/ui/correlation_form.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "platform/controls.h"
#include "shell/lesson_menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QToolButton>

// The constructor doesn't set this; main() uses it right after create_all_windows().
TStartForm* StartForm = nullptr;

TStartForm::TStartForm() : Form(QStringLiteral("StartForm"), 438, 171) {
    set_color(button_face_colour());
    set_position(198, 214);
    // Two columns on a 40-pixel row step: the left one ends at 8 + 137 = 145 and the right one
    // starts at 152, which leaves the same 7-pixel gap as between the 33-pixel-high rows.
    QWidget* c = client();
    Button1 = new PushButton(c, 8, 8, 137, 33, QStringLiteral("Interest Form"));
    Button2 = new PushButton(c, 8, 48, 137, 33, QStringLiteral("Binomial Form"));
    Button3 = new PushButton(c, 8, 88, 137, 33, QStringLiteral("Finite Difference Method"));
    Button4 = new PushButton(c, 152, 8, 129, 33, QStringLiteral("Portfolio Theory"));
    Button5 = new PushButton(c, 152, 48, 129, 33, QStringLiteral("Brownian Motion"));
    Button6 = new PushButton(c, 152, 88, 129, 33, QStringLiteral("Heston SV Method"));
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    Button4->OnClick = [this] { Button4Click(); };
    Button5->OnClick = [this] { Button5Click(); };
    Button6->OnClick = [this] { Button6Click(); };
    // The entry box, information dialog and colour mixer, from a "Tools" menu button, and the
    // same menu in the menu bar beside "File" and "Help".
    QToolButton* tools = add_dialog_tools(*this);
    // Both places share one QMenu, so the entry added to it here also appears under the tools
    // button.
    add_launcher_menus(*this, tools->menu());
}

void TStartForm::Button1Click() {
    InterestRateForm->show_form();
}

void TStartForm::Button2Click() {
    BinomialForm->show_form();
    DistributionForm->show_form();
}

void TStartForm::Button3Click() {
    FDMform->show_form();
}

void TStartForm::Button4Click() {
    MeanVarForm->show_form();
    PieForm->show_form();
    CorrelationForm->show_form();
}

void TStartForm::Button5Click() {
    BrownianForm->show_form();
}

void TStartForm::Button6Click() {
    HestonForm->show_form();
}

void TStartForm::closeEvent(QCloseEvent* event) {
    // The launcher is the main window: closing it ends the program, whatever else is open.
    event->accept();
    // main() turns off quitting with the last window, so without this call the event loop would
    // run on with no launcher. Once it ends, main() saves the window places.
    QApplication::quit();
}
