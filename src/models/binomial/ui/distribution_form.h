#pragma once

#include "models/binomial/model/binomial_session.h"
#include "platform/control_help.h"
#include "plot/abstract_form.h"

#include <vector>

class CsvTable;
class PushButton;
class CheckBox;
class Label;
class Panel;
class RadioGroup;

// The distribution of the binomial lattice's terminal share price: a cross per terminal node at
// (price, probability) under P (grey) and Q (red), each set joined by a polyline, and the mean
// price under each measure, from the session's terminal tables and step count.
class TDistributionForm : public TAbstractForm {
    Q_OBJECT

  public:
    explicit TDistributionForm(BinomialSession& session);
    // The model's state, shared with the sibling windows.
    BinomialSession& session;

    Panel* TopPanel;
    PushButton* Button1;     // "Fit axes to graph"
    CheckBox* CheckBox1;     // "Logarithmic"
    RadioGroup* RadioGroup3; // "Scroll type"
    Label* Label1;           // mean under P
    Label* Label2;           // mean under Q

    // The extent of what the last paint drew, for "Fit axes to graph".
    double max_probability = 0;
    double min_x = 0;
    double max_x = 0;

    void FormCreate() override;
    std::vector<ControlHelp> help_table();
    void FormPaint() override;
    void Button1Click();
    void CheckBox1Click();
    void RadioGroup3Click();

    // The terminal prices and probabilities the window shows, for "Save numbers".
    CsvTable numbers_table() const;

  private:
    void draw_polyline(const double* price, const double* probability, int colour, int n,
                       bool logarithmic);
};

extern TDistributionForm* DistributionForm;
