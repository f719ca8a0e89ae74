#pragma once

#include "models/fdm/fdm_solver.h"
#include "plot/abstract_form.h"

#include <optional>

class CsvTable;
class PushButton;
class EditBox;
class Label;
class Panel;
class RadioGroup;

// The finite-difference window: the nodes of the explicit scheme in the plane of time (x,
// years) against share price (y), each a small yellow box labelled with the option value, delta
// or gamma there. Every repaint reads the parameters from the edit boxes and evaluates the grid
// afresh, drawing each node as soon as it is known.
class TFDMform : public TAbstractForm {
    Q_OBJECT

  public:
    TFDMform();

    Panel* TopPanel;
    Label* Label1;           // "Term"
    EditBox* Edit1;             // term T, years
    Label* Label2;           // "dt"
    EditBox* Edit8;             // time step dt, years
    Label* Label5;           // "S_0"
    EditBox* Edit4;             // share price S0 at the centre of the grid
    Label* Label3;           // "dS"
    EditBox* Edit2;             // share price step dS
    Label* Label7;           // "i"
    EditBox* Edit6;             // annually compounded rate i
    Label* Label4;           // sigma
    EditBox* Edit3;             // volatility per year
    Label* Label8;           // "r = ..." after "Refresh"
    PushButton* Button1;         // "Refresh"
    RadioGroup* RadioGroup4; // "Valuation method", disabled
    RadioGroup* RadioGroup1; // "Display": option price, delta, gamma
    RadioGroup* RadioGroup2; // "Option type"
    Label* Label6;           // "K"
    EditBox* Edit5;             // strike K
    Label* Label9;           // "K2", shown with "Binary [K, L]"
    EditBox* Edit7;             // upper strike L, shown with "Binary [K, L]"
    RadioGroup* RadioGroup3; // "Scroll type"

    void FormCreate() override;
    void FormPaint() override;
    void refresh_screen();
    void Button1Click();
    void RadioGroup2Click();
    void RadioGroup3Click();

    // Every node of the last grid drawn to its end, for "Save numbers".
    CsvTable numbers_table() const;

  private:
    // The parameters of the last grid solved to its end; none while one is under way or after
    // one stopped by an error.
    std::optional<FdmParameters> drawn_parameters_;
    // The parameters in their reading order: T, dt, S0, dS, i, sigma, K, L.
    FdmParameters read_parameters() const;
    void draw_node(const FdmNode& node, int display);
    // The value with 2 decimals, black on a white box, from the point's column and centred on
    // its row.
    void draw_label(double x, double y, double value);
};

extern TFDMform* FDMform;
