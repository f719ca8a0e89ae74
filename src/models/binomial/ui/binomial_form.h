#pragma once

#include "models/binomial/model/lattice.h"
#include "platform/canvas.h"
#include "platform/control_help.h"
#include "plot/abstract_form.h"

#include <memory>
#include <optional>
#include <vector>

class BinomialSession;
class CsvTable;
class TBinomialConvergenceForm;
class PushButton;
class CheckBox;
class EditBox;
class Label;
class Panel;
class RadioGroup;
class SpinEdit;
class WindowState;

// The binomial lattice drawn in the plane of time (years) against share price: a box per node,
// branches to its predecessors, a label by the display mode, the forward growth curve
// S0 e^(r t) and the strike line. Every paint evaluates the whole lattice afresh in the
// session, whose terminal column the distribution window shows.
class TBinomialForm : public TAbstractForm {
    Q_OBJECT

  public:
    explicit TBinomialForm(BinomialSession& session);
    // The model's state, shared with the sibling windows.
    BinomialSession& session;
    ~TBinomialForm() override;

    Panel* TopPanel;
    Label* Label1;
    EditBox* Edit1; // T
    Label* Label2;
    SpinEdit* SpinEdit1; // n
    Label* Label3;
    EditBox* Edit2; // u
    Label* Label4;
    EditBox* Edit3; // d
    Label* Label5;
    EditBox* Edit4; // S0
    Label* Label7;
    EditBox* Edit6; // r
    Label* Label10; // terminal mean
    Label* Label11; // terminal standard deviation
    Label* Label12;
    EditBox* Edit8; // drift m
    Label* Label13;
    EditBox* Edit9;          // volatility s
    CheckBox* CheckBox2;     // "Auto adjust"
    PushButton* Button1;     // "Refresh"
    PushButton* Button2;     // "Calc u,d"
    RadioGroup* RadioGroup1; // "Display"
    RadioGroup* RadioGroup2; // "Option type"
    Label* Label6;
    EditBox* Edit5; // K
    Label* Label9;
    EditBox* Edit7;          // L
    CheckBox* CheckBox1;     // "log scale"
    RadioGroup* RadioGroup3; // "Scroll type"
    CheckBox* CheckBox3;     // "American"

    // Nodes of the column being processed by the current evaluation.
    int node_count = 0;

    // The "Display" item that shows hedge ratios.
    static constexpr int hedge_display = 2;

    void FormCreate() override;
    void FormPaint() override;
    void refresh_screen();
    std::vector<ControlHelp> help_table();
    WindowState state_table();

    void Button1Click();
    void Button2Click();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void RadioGroup3Click();
    void SpinEdit1Change();
    // An input of "Calc u,d" (T, n, μ, σ) has changed: recalibrates u and d when "Auto adjust"
    // is on, then redraws as "Refresh" does.
    void calibration_changed();
    void CheckBox1Click();
    // "American" is offered for calls and puts only.
    bool american_offered() const;
    void show_american_choice();
    void CheckBox3Click();

    // The fill of a node where an American option is exercised early.
    static int exercise_colour();

    // Every node of the last lattice drawn to its end, for "Save numbers".
    CsvTable numbers_table() const;

    // The companion chart of the root's value against the step count (Ctrl+K).
    TBinomialConvergenceForm* convergence_form() const { return convergence_.get(); }
    // The plot tooltip's line that says what each colour of the lattice is.
    static QString legend();

  protected:
    // Writes a node's label: black text on a yellow box, starting at the node and centred on
    // it vertically. Replaceable so that a test can read the texts.
    // (x, y) is the node's pixel.
    virtual void draw_node_label(int x, int y, const QString& text);

  private:
    class NodePainter;
    void draw_growth_curve(const LatticeParameters& p, double dt);
    void draw_node_box(int x, int y);
    void draw_exercise_box(int x, int y);
    void draw_branch(int x0, int y0, int x1, int y1);
    void show_statistics(int display_mode);
    void repaint_distribution();
    // Hands the session what the controls hold: the step count and the chart's inputs.
    void record_inputs();
    void record_chart_inputs();

    // The canvas's font before any node label set its own: the axes are written in it.
    CanvasFont axes_font_;
    std::unique_ptr<TBinomialConvergenceForm> convergence_;
};

extern TBinomialForm* BinomialForm;
