#include "models/portfolio/pie_form.h"

#include "platform/controls.h"

TPieForm* PieForm = nullptr;

TPieForm::TPieForm() : Form(QStringLiteral("PieForm"), 483, 431) {
    set_color(0);
    TopPanel = new TPanel(client(), 0, 0, client_width(), 41);
    align_top(TopPanel);
    QWidget* p = TopPanel;
    Label1 = new TLabel(p, 8, 0, QStringLiteral("Risk free asset %"));
    SpinEdit1 = new TSpinEdit(p, 96, 0, 49, 0);
    Button1 = new TButton(p, 160, 0, 105, 25, QStringLiteral("User defn portfolio"));
    Label3 = new TLabel(p, 272, 4, QStringLiteral("Label3"));
    Label2 = new TLabel(p, 320, 4, QStringLiteral("Label2"));
    Button1->OnClick = [this] { Button1Click(); };
}

void TPieForm::FormPaint() {}
void TPieForm::FormMouseDown(MouseButton, ShiftState, int, int) {}
void TPieForm::FormMouseMove(ShiftState, int, int) {}
void TPieForm::Button1Click() {}
double TPieForm::height_fraction(int) const {
    return 0;
}
void TPieForm::finish_definition() {}
