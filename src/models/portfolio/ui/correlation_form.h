#pragma once

#include "platform/form.h"

class PortfolioSession;
class CsvTable;
class PushButton;
class EditBox;
class Panel;

// The assets' means, standard deviations and correlations as a table below the panel: column k
// is asset k, and the correlation of assets i and j (j <= i) stands in column i, row j + 2.
// A press in a correlation cell sets that correlation from where it falls across the cell;
// "Set all corr" sets every one. Correlations are turned into covariances of the session's
// asset table at once.
class TCorrelationForm : public Form {
    Q_OBJECT

  public:
    explicit TCorrelationForm(PortfolioSession& session);
    // The model's state, shared with the sibling windows.
    PortfolioSession& session;

    Panel* TopPanel;
    PushButton* Button1; // "Refresh"
    PushButton* Button2; // "Set all corr"
    EditBox* Edit1;      // the correlation for "Set all corr"

    // The layout of the last paint that had assets to show.
    int row_count = 0;
    int column_count = 0;
    int row_height = 0;
    int column_width = 0;

    void FormCreate() override;
    void FormPaint() override;
    void FormMouseDown(MouseButton button, ShiftState shift, int X, int Y) override;
    void Button1Click();
    void Button2Click();

    // The assets' means, standard deviations and correlations, for "Save numbers".
    CsvTable numbers_table() const;

  private:
    void cell_text(int column, int row, const QString& text);
};

extern TCorrelationForm* CorrelationForm;
