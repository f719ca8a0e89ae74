#pragma once

#include "models/interest/model/rate_store.h"
#include "plot/abstract_form.h"

#include <array>

class RateSession;
class CsvTable;

// The bond price window: draws the price curve of every path stored in the short-rate window,
// marks their mean price at time 0 and writes it back there. It keeps no path data of its own;
// it reads the short-rate window's rows with its own pixel columns, which agree with that
// window's because both show time -1..11 over the same width.
class TPriceForm : public TAbstractForm {
    Q_OBJECT

  public:
    explicit TPriceForm(RateSession& session);
    // The model's state, shared with the sibling windows.
    RateSession& session;

    // The mean of the price curves at time 0 as last computed by draw_average.
    double average_price = 0;

    void FormCreate() override;
    void FormPaint() override;
    void FormMouseUp(MouseButton button, ShiftState shift, int X, int Y) override;
    // The arrow keys pan the value axis only, as a drag does.
    void pan_by(int dx, int dy) override;
    void fit_view() override;
    void FormMouseWheel(ShiftState shift, int wheel_delta, QPoint screen_pos,
                        bool& handled) override;
    void FormResize() override;

    void draw_one(int k);
    void draw_average();

    // The price curves of the stored paths, one row per time column, for "Save numbers".
    CsvTable numbers_table() const;

  private:
    // columns_[c]: this window's column of the time of column c of `grid`.
    void map_rate_columns(const TimeGrid& grid);
    void draw_curve(int k);
    std::array<int, column_count> columns_{};
    std::array<int, column_count> rows_{}; // the pixel rows of the curve being drawn
    TimeGrid columns_grid_;
    bool columns_valid_ = false; // columns_ is for columns_grid_ in this window's view
};

extern TPriceForm* PriceForm;
