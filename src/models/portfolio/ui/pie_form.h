#pragma once

#include "platform/form.h"

#include <QRect>
#include <QString>

#include <vector>

class PortfolioSession;
class CsvTable;
class WeightsChart;
class PushButton;
class Label;
class Panel;
class SpinEdit;

// How the session's shown portfolio is split: a grey block on the left as wide as the risk-free
// share, and to its right a column of coloured bands, one per asset from the top down, each as high
// as the asset's share of the risky part. "User defn portfolio" builds a portfolio by placing the
// band boundaries with the mouse. A legend line above the chart names each part in its colour, and
// the plot's tooltip gives the weight of the part under the mouse.
class TPieForm : public Form {
    Q_OBJECT

  public:
    explicit TPieForm(PortfolioSession& session);
    // The model's state, shared with the sibling windows.
    PortfolioSession& session;

    Panel* TopPanel;
    Label* Label1;
    SpinEdit* SpinEdit1; // risk-free share of a user-defined portfolio, percent
    PushButton* Button1; // "User defn portfolio"
    Label* Label3;       // "Asset " and the asset whose share the next press ends
    Label* Label2;       // that share in percent

    // One name of the legend line as the last paint drew it, in its colour.
    struct LegendEntry {
        QString text;
        int colour = 0;
        QRect box; // client pixels
    };

    void FormCreate() override;
    void FormPaint() override;
    void FormMouseDown(MouseButton button, ShiftState shift, int X, int Y) override;
    void FormMouseMove(ShiftState shift, int X, int Y) override;
    void Button1Click();

    // How the shown portfolio is split, for "Save numbers".
    CsvTable numbers_table() const;

    // The legend line of the last paint: the risk-free block when it has a width, then the
    // assets whose bands are drawn, top down.
    const std::vector<LegendEntry>& legend() const { return legend_; }
    // What the tooltip says at a client pixel: the part of the chart there and its weight
    // ("Asset 2: weight 24.00 % (30.00 % of the risky part)"); empty off the chart.
    QString hover_text(int X, int Y) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<LegendEntry> legend_;
    void draw_legend(const WeightsChart& chart);
    // The band area: x from 20 to CW - 20, y from P + 20 to CH - 20.
    double height_fraction(int Y) const;
    void finish_definition();
};

extern TPieForm* PieForm;
