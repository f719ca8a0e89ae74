#pragma once

#include "models/interest/model/rate_store.h"
#include "plot/abstract_form.h"

#include <array>
#include <cstdint>

class RateSession;
class CsvTable;

// The bond price window: draws the price curve of every path stored in the session and marks
// their mean price at time 0 when it is taken. It keeps no path data of its own; it reads the
// session's rows with its own pixel columns, which agree with the short-rate window's because
// both show time -1..11 over the same width.
class TPriceForm : public TAbstractForm {
    Q_OBJECT

  public:
    explicit TPriceForm(RateSession& session);
    ~TPriceForm() override;
    // The model's state, shared with the sibling windows.
    RateSession& session;

    void FormCreate() override;
    void FormPaint() override;
    void FormMouseUp(MouseButton button, ShiftState shift, int X, int Y) override;
    // The arrow keys pan the value axis only, as a drag does.
    void pan_by(int dx, int dy) override;
    void fit_view() override;
    void FormMouseWheel(ShiftState shift, int wheel_delta, QPoint screen_pos,
                        bool& handled) override;
    void FormResize() override;

    // Shows the window, first taking the short-rate window's place and time view when "Price
    // Form" asked for them.
    void show_form();
    // The price curves of the stored paths, one row per time column, for "Save numbers".
    CsvTable numbers_table() const;

  private:
    // Draws the curves added to the session since the picture was made and the arrow of a mean
    // taken since, then shows the picture: what the session announces.
    void show_new_results();

    // columns_[c]: this window's column of the time of column c of `grid`.
    void map_rate_columns(const TimeGrid& grid);
    void draw_curve(int k);
    void draw_mean_arrow(double mean);
    std::array<int, column_count> columns_{};
    std::array<int, column_count> rows_{}; // the pixel rows of the curve being drawn
    TimeGrid columns_grid_;
    bool columns_valid_ = false; // columns_ is for columns_grid_ in this window's view
    // The session's counts of added paths and of means taken that the picture shows.
    std::uint64_t paths_drawn_ = 0;
    std::uint64_t means_marked_ = 0;
};

extern TPriceForm* PriceForm;
