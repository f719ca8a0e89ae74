#pragma once

#include "platform/form.h"

#include <memory>

class CsvTable;
class Tportfolio;
class PushButton;
class Label;
class Panel;
class SpinEdit;

// How one portfolio is split: a grey block on the left as wide as the risk-free share, and to
// its right a column of coloured bands, one per asset from the top down, each as high as the
// asset's share of the risky part. "User defn portfolio" builds a portfolio by placing the band
// boundaries with the mouse.
class TPieForm : public Form {
    Q_OBJECT

  public:
    TPieForm();

    Panel* TopPanel;
    Label* Label1;
    SpinEdit* SpinEdit1; // risk-free share of a user-defined portfolio, percent
    PushButton* Button1; // "User defn portfolio"
    Label* Label3;       // "Asset " and the asset whose share the next press ends
    Label* Label2;       // that share in percent

    std::shared_ptr<Tportfolio> shown_portfolio;
    int entry_asset = 0;
    double entry_fraction = 0; // height fraction of the last boundary placed

    void FormPaint() override;
    void FormMouseDown(MouseButton button, ShiftState shift, int X, int Y) override;
    void FormMouseMove(ShiftState shift, int X, int Y) override;
    void Button1Click();

    // How the shown portfolio is split, for "Save numbers".
    CsvTable numbers_table() const;

  private:
    // The band area: x from 20 to CW - 20, y from P + 20 to CH - 20.
    double height_fraction(int Y) const;
    void finish_definition();
};

extern TPieForm* PieForm;
