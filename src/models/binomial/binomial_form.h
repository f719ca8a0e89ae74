#pragma once

#include "models/binomial/lattice.h"
#include "plot/abstract_form.h"

#include <memory>
#include <optional>

class CsvTable;
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TPanel;
class TRadioGroup;
class TSpinEdit;

// The binomial lattice drawn in the plane of time (years) against share price: a box per node,
// branches to its predecessors, a label by the display mode, the forward growth curve
// S0 e^(r t) and the strike line. Every paint evaluates the whole lattice afresh and hands the
// terminal column to the distribution window.
class TBinomialForm : public TAbstractForm {
    Q_OBJECT

  public:
    TBinomialForm();
    ~TBinomialForm() override;

    TPanel* TopPanel;
    TLabel* Label1;
    TEdit* Edit1; // T
    TLabel* Label2;
    TSpinEdit* SpinEdit1; // n
    TLabel* Label3;
    TEdit* Edit2; // u
    TLabel* Label4;
    TEdit* Edit3; // d
    TLabel* Label5;
    TEdit* Edit4; // S0
    TLabel* Label7;
    TEdit* Edit6;    // r
    TLabel* Label10; // terminal mean
    TLabel* Label11; // terminal standard deviation
    TLabel* Label12;
    TEdit* Edit8; // drift m
    TLabel* Label13;
    TEdit* Edit9;             // volatility s
    TCheckBox* CheckBox2;     // "Auto adjust"
    TButton* Button1;         // "Refresh"
    TButton* Button2;         // "Calc u,d"
    TRadioGroup* RadioGroup1; // "Display"
    TRadioGroup* RadioGroup2; // "Option type"
    TLabel* Label6;
    TEdit* Edit5; // K
    TLabel* Label9;
    TEdit* Edit7;             // L
    TCheckBox* CheckBox1;     // "log scale"
    TRadioGroup* RadioGroup3; // "Scroll type"

    // Nodes of the column being processed by the current evaluation.
    int node_count = 0;

    void FormCreate() override;
    void FormPaint() override;
    void refresh_screen();

    void Button1Click();
    void Button2Click();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void RadioGroup3Click();
    void SpinEdit1Change();
    void CheckBox1Click();

    // Every node of the last lattice drawn to its end, for "Save numbers".
    CsvTable numbers_table() const;

  protected:
    // Writes a node's label: black text on a yellow box, starting at the node and centred on
    // it vertically. Replaceable so that a test can read the texts.
    // (x, y) is the node's pixel.
    virtual void draw_node_label(int x, int y, const QString& text);

  private:
    class NodePainter;
    void draw_growth_curve(const LatticeParameters& p, double dt);
    void draw_node_box(int x, int y);
    void draw_branch(int x0, int y0, int x1, int y1);
    void show_statistics(int display_mode);
    void repaint_distribution();

    std::unique_ptr<Lattice> lattice_;
    // The parameters of the last evaluation that ran to its end; none while one is under way or
    // after one stopped by an error.
    std::optional<LatticeParameters> drawn_parameters_;
};

extern TBinomialForm* BinomialForm;
