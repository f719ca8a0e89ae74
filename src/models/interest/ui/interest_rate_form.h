#pragma once

#include "models/interest/engine/pixel_rows.h"
#include "models/interest/model/bond_price.h"
#include "models/interest/model/path_price_mean.h"
#include "models/interest/model/rate_store.h"
#include "models/interest/model/short_rate.h"
#include "plot/abstract_form.h"

#include <array>
#include <chrono>
#include <memory>
#include <vector>

class RateSession;
class CsvTable;
class QAction;
class QJsonValue;
class TInterestConvergenceForm;
struct ControlHelp;
class PushButton;
class EditBox;
class Label;
class Panel;
class RadioGroup;
class SpeedButton;

// The short-rate window: simulates paths of the short rate under one of five one-factor models,
// one Euler step per pixel column from time 0 to time 10, and draws each path as it grows. The
// paths, their bond price curves (drawn by the price window) and the central tendency are the
// session's. Its tools work on the stored paths: the mean price at time 0, a shift of the
// driving increments, a fit of that shift to a target price, clearing, and the Hull-White
// central tendency drawn with the mouse.
class TInterestRateForm : public TAbstractForm {
    Q_OBJECT

  public:
    explicit TInterestRateForm(RateSession& session);
    // The model's state, shared with the sibling windows.
    RateSession& session;
    ~TInterestRateForm() override;

    Panel* TopPanel = nullptr;
    RadioGroup* RadioGroup1 = nullptr; // model
    Label* Label1 = nullptr;
    EditBox* Edit1 = nullptr; // a
    Label* Label2 = nullptr;
    EditBox* Edit2 = nullptr; // b
    Label* Label5 = nullptr;
    EditBox* Edit5 = nullptr; // starting rate r0
    Label* Label3 = nullptr;
    EditBox* Edit3 = nullptr;            // sigma
    SpeedButton* SpeedButton1 = nullptr; // "Draw central tendency"
    PushButton* Button1 = nullptr;       // "Simulation"
    PushButton* Button2 = nullptr;       // "Multiple simulations"
    EditBox* Edit4 = nullptr;            // number of simulations
    PushButton* Button7 = nullptr;       // "Clear"
    PushButton* Button3 = nullptr;       // "Price Form"
    Label* Label6 = nullptr;
    EditBox* Edit6 = nullptr; // nominal paid at time 10
    Label* Label7 = nullptr;
    EditBox* Edit7 = nullptr;          // price at time 0, the target of "Fit to price"
    RadioGroup* RadioGroup2 = nullptr; // price form: roll up or discount back
    PushButton* Button4 = nullptr;     // "calc mean"
    PushButton* Button5 = nullptr;     // "dBt shift"
    PushButton* Button6 = nullptr;     // "Fit to price"
    Label* Label8 = nullptr;           // "Mean", then the mean price
    EditBox* Edit8 = nullptr;          // shift lambda of the driving increments
    QAction* Clear1 = nullptr;         // menu "Clear"

    // A stroke of the central tendency is being drawn, from the pointer's last column.
    bool drawing_tendency = false;
    int last_draw_column = 0;

    // The stored paths and price curves, rows 1..sim_count (the session's).
    const RateStore& store() const;
    int sim_count() const;

    // What each control means, for its tooltip: the texts of a, b and sigma follow the model.
    std::vector<ControlHelp> help_table() const;

    // The window that shows the mean price settling path by path (Ctrl+K here and in the price
    // window).
    TInterestConvergenceForm& convergence() { return *convergence_; }
    void open_convergence();

    void FormCreate() override;
    void FormPaint() override;
    void FormMouseDown(MouseButton button, ShiftState shift, int X, int Y) override;
    void FormMouseMove(ShiftState shift, int X, int Y) override;
    void FormMouseUp(MouseButton button, ShiftState shift, int X, int Y) override;
    // The arrow keys pan the value axis only, as a drag does.
    void pan_by(int dx, int dy) override;
    void fit_view() override;
    void FormMouseWheel(ShiftState shift, int wheel_delta, QPoint screen_pos,
                        bool& handled) override;

    void setcolor();
    void one_sim();
    // Puts what both windows drew on the screen.
    void flush_both();
    // The columns of time 0 to time 10 that the tables hold.
    ColumnRange path_columns() const;
    // The time grid of the plot as it is now: new rows are made on it.
    TimeGrid time_grid() const;
    // Pixel rows of rates in the current view, as integery gives them.
    PixelRows pixel_rows() const;

    // The stored paths, one row per time column, for "Save numbers".
    CsvTable numbers_table() const;

    void Button1Click();
    void Button2Click();
    void Edit4Change();
    void Button3Click();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void Clear1Click();
    void Button7Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    // The mean discounted price of the stored curves, taken with "Discount back" selected (a
    // click on it made first if needed), shown under "Mean" and marked in the price window.
    void take_mean();

    // Live steps of the panel's boxes. a, b, σ and r: every stored path is computed again from
    // its own random numbers under the values now on the panel, with the model it was
    // simulated with, and its price curve with it. nominal, price and λ: the price curves that
    // read them, from the stored paths.
    void follow_parameters();
    void follow_nominal();
    void follow_price();
    void follow_shift();

    // What a lesson keeps of this window beyond its boxes (interest_lesson_ui.cpp): the stored
    // paths as the runs that make them again, the drawn central tendency, the mean under "Mean"
    // and the states of the buttons. Each check names what is wrong with a saved value, or is
    // empty; a checked value loads without an error.
    QJsonValue save_paths();
    static QString check_paths(const QJsonValue& value);
    void load_paths(const QJsonValue& value);
    QJsonValue save_tendency() const;
    static QString check_tendency(const QJsonValue& value);
    void load_tendency(const QJsonValue& value);
    QJsonValue save_buttons() const;
    static QString check_buttons(const QJsonValue& value);
    void load_buttons(const QJsonValue& value);

  private:
    void declare_state();
    void FormResize() override;
    // The price curve settings on the panel, read once for a run over all stored paths.
    PriceSettings curve_inputs() const;
    // The model and parameters on the panel, read in the order r0, a, b, sigma.
    PathModel panel_model() const;
    // Every stored price curve with the settings on the panel, then shown.
    void recompute_curves(bool follow_mean);
    void show_followed(bool paths_moved, bool curves_moved, bool follow_mean);
    // The label under "Mean" as the session has it.
    void show_mean();
    // The convergence window follows the session and the boxes it reads.
    void chart_changed();

    RateModel selected_model() const;
    void show_progress();
    // The current columns of the times of a row made on `grid` (cached for the last grid).
    const std::array<int, column_count>& columns_of(const TimeGrid& grid);
    void draw_tendency();

    std::array<int, column_count> mapped_columns_{};
    TimeGrid mapped_grid_;
    TimeGrid mapped_axis_; // the plot's grid when mapped_columns_ was made
    // The closed-form bond price beside the mean price of the stored paths.
    void show_theory();
    // The theory line alone, at once, for a change of the model or a parameter.
    void update_theory();

    std::unique_ptr<TInterestConvergenceForm> convergence_;
    // The sums of the stored rows, for the mean price of the theory line.
    RateSums rate_sums_;
    std::chrono::steady_clock::time_point last_flush_{};
};

extern TInterestRateForm* InterestRateForm;
