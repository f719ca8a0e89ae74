#pragma once

#include "models/fdm/fdm_solver.h"
#include "plot/abstract_form.h"

#include <optional>

class CsvTable;
class TButton;
class TEdit;
class TLabel;
class TPanel;
class TRadioGroup;

// The finite-difference window: the nodes of the explicit scheme in the plane of time (x,
// years) against share price (y), each a small yellow box labelled with the option value, delta
// or gamma there. Every repaint reads the parameters from the edit boxes and evaluates the grid
// afresh, drawing each node as soon as it is known.
class TFDMform : public TAbstractForm {
    Q_OBJECT

  public:
    TFDMform();

    TPanel* TopPanel;
    TLabel* Label1;           // "Term"
    TEdit* Edit1;             // term T, years
    TLabel* Label2;           // "dt"
    TEdit* Edit8;             // time step dt, years
    TLabel* Label5;           // "S_0"
    TEdit* Edit4;             // share price S0 at the centre of the grid
    TLabel* Label3;           // "dS"
    TEdit* Edit2;             // share price step dS
    TLabel* Label7;           // "i"
    TEdit* Edit6;             // annually compounded rate i
    TLabel* Label4;           // sigma
    TEdit* Edit3;             // volatility per year
    TLabel* Label8;           // "r = ..." after "Refresh"
    TButton* Button1;         // "Refresh"
    TRadioGroup* RadioGroup4; // "Valuation method", disabled
    TRadioGroup* RadioGroup1; // "Display": option price, delta, gamma
    TRadioGroup* RadioGroup2; // "Option type"
    TLabel* Label6;           // "K"
    TEdit* Edit5;             // strike K
    TLabel* Label9;           // "K2", shown with "Binary [K, L]"
    TEdit* Edit7;             // upper strike L, shown with "Binary [K, L]"
    TRadioGroup* RadioGroup3; // "Scroll type"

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
