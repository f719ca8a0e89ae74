#pragma once

#include "models/fdm/model/fdm_solver.h"
#include "plot/abstract_form.h"

#include <memory>
#include <optional>
#include <vector>

class FdmSession;
class CheckBox;
struct ControlHelp;
class TFdmConvergenceForm;
class CsvTable;
class PushButton;
class EditBox;
class Label;
class Panel;
class RadioGroup;
class WindowState;

// The finite-difference window: the nodes of the explicit scheme's grid in the plane of time (x,
// years) against share price (y), each a small yellow box labelled with the option value, delta
// or gamma there, found by the chosen valuation method (explicit scheme, theta-scheme or Monte
// Carlo). With American exercise the nodes where exercising beats holding are red boxes and an
// orange line runs between them and the others. Every repaint reads the parameters from the
// controls and evaluates the grid afresh, drawing each node as soon as it is known.
class TFDMform : public TAbstractForm {
    Q_OBJECT

  public:
    explicit TFDMform(FdmSession& session);
    // The model's state, shared with the sibling windows.
    FdmSession& session;
    ~TFDMform() override;

    Panel* TopPanel;
    Label* Label1;           // "Term"
    EditBox* Edit1;          // term T, years
    Label* Label2;           // "dt"
    EditBox* Edit8;          // time step dt, years
    Label* Label5;           // "S_0"
    EditBox* Edit4;          // share price S0 at the centre of the grid
    Label* Label3;           // "dS"
    EditBox* Edit2;          // share price step dS
    Label* Label7;           // "i"
    EditBox* Edit6;          // annually compounded rate i
    Label* Label4;           // sigma
    EditBox* Edit3;          // volatility per year
    Label* Label8;           // "r = ..." after "Refresh"
    PushButton* Button1;     // "Refresh"
    RadioGroup* RadioGroup4; // "Valuation method"
    Label* Label10;          // "θ", shown with "Implicit finite difference"
    EditBox* Edit9;          // theta of the theta-scheme: 1 implicit, 0.5 Crank-Nicolson
    Label* Label11;          // "runs", shown with "Monte carlo"
    EditBox* Edit10;         // Monte Carlo samples per time column
    CheckBox* CheckBox1;     // "American", in the place of the runs box for the grid methods
    RadioGroup* RadioGroup1; // "Display": option price, delta, gamma
    RadioGroup* RadioGroup2; // "Option type"
    Label* Label6;           // "K"
    EditBox* Edit5;          // strike K
    Label* Label9;           // "K2", shown with "Binary [K, L]"
    EditBox* Edit7;          // upper strike L, shown with "Binary [K, L]"
    RadioGroup* RadioGroup3; // "Scroll type"

    void FormCreate() override;
    void FormPaint() override;
    void refresh_screen();
    void Button1Click();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void RadioGroup3Click();
    void RadioGroup4Click();
    void CheckBox1Click();

    // Every node of the last grid drawn to its end, for "Save numbers".
    CsvTable numbers_table() const;

    // The parameters in their reading order: T, dt, S0, dS, i, sigma, K, L.
    // Then theta (implicit method) or runs (Monte Carlo), and the American choice.
    FdmParameters read_parameters() const;

    // The convergence window (Ctrl+K), made on first use.
    TFdmConvergenceForm& convergence_form();

  private:
    std::vector<ControlHelp> help_table();
    WindowState state_table();
    std::unique_ptr<TFdmConvergenceForm> convergence_;
    // Hands the session the parameters the controls hold, or why they do not read.
    void record_inputs();
    // Shows the theta or runs box for the chosen method and offers American exercise where it
    // is valued (calls and puts on a grid).
    void show_method_controls();
    bool american_offered() const;
    void draw_node(const FdmNode& node, int display);
    // The session's early-exercise boundary of the grid just solved, as an orange line.
    void draw_boundary();
    // The value with 2 decimals, black on a white box, from the point's column and centred on
    // its row.
    void draw_label(double x, double y, double value);
};

extern TFDMform* FDMform;
