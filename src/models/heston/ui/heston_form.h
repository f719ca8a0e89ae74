#pragma once

#include "models/heston/model/freq_table.h"
#include "models/heston/model/heston_convergence.h"
#include "models/heston/ui/heston_stale_ui.h"
#include "models/heston/ui/heston_sweep_record_ui.h"
#include "plot/abstract_form.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class HestonSession;
class CsvTable;
class PushButton;
class CheckBox;
class EditBox;
class Label;
class Panel;
class RadioGroup;
class TrackBar;
class THestonConvergenceForm;
struct SweepOutcome;
struct ControlHelp;

// The Heston window: one press of "Monte Carlo" simulates n paths of the Heston model for every
// point of a grid of correlations rho and volatilities of volatility gamma and counts the
// terminal share prices of each point in a frequency table; the two track bars pick the point
// whose distribution is drawn, with its moments, an option value and the probability of ending
// in the money.
class THestonForm : public TAbstractForm {
    Q_OBJECT

  public:
    static constexpr int grid_size = 101; // points per axis, indices 0..100

    explicit THestonForm(HestonSession& session);

    // The model's state, shared with the sibling windows.

    HestonSession& session;
    ~THestonForm() override;

    void FormCreate() override;
    void FormPaint() override;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void CheckBox1Click();
    void RadioGroup1Click();
    void rhotrackChange();
    void gammatrackChange();

    // Fills Label16..Label21 from a table's statistics and the strike in Kedit.
    void update_numbers(Tfreq& table);
    // The tables of the last "Monte Carlo" grid with each point's moments and option values,
    // for "Save numbers".
    CsvTable numbers_table() const;

    // The table of each grid point [rho index][gamma index]: empty until the point is first
    // simulated, then kept and reused.
    std::unique_ptr<Tfreq> freq_grid[grid_size][grid_size];

    double rho_from = 0, rho_to = 0, rho_step = 0;
    double gamma_from = 0, gamma_to = 0, gamma_step = 0;
    double initial_variance = 0, initial_price = 0, rate = 0, lambda = 0, kappa = 0, theta = 0,
           h_step = 0, tau = 0;
    int runs = 0;
    double strike = 0;

    // Set when the last sweep was cancelled: what the plot says above the tables it shows.
    QString cancel_note;
    // The boxes that differ from what the last "Monte Carlo" read, as of the last paint: the
    // plot then says what its histogram and labels are for (empty before the first run).
    std::vector<HestonChange> stale;
    // True while "Monte Carlo" runs its sweep: a step of a box waits for the repaint at its end.
    bool sweeping = false;

    // The sweep of the last "Monte Carlo" as it ran, from the random source's seed where it
    // started its first run, and the passes of "Smooth" since; `swept`: whether there has been
    // one. A lesson stores it and runs it again on load.
    HestonSweepRecord last_sweep;
    bool swept = false;

    // The grid of the last "Monte Carlo"; before the first, the grid typed in the boxes (which
    // throws the conversion error of a box that is not a number).
    HestonGrid shown_grid() const;
    // The grid point the track bars select, for the convergence chart: the model, runs and seed
    // of the last "Monte Carlo" with its table's bins (before the first, the boxes as typed and
    // the seed the next one would start from), and the strike and option type as they stand.
    HestonPoint convergence_point() const;
    // The companion chart of how the point's Monte Carlo value converges (Ctrl+K).
    std::unique_ptr<THestonConvergenceForm> convergence;

    Panel* TopPanel = nullptr;
    Label *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    EditBox *rhofromedit = nullptr, *rhotoedit = nullptr, *rhostepedit = nullptr;
    TrackBar* rhotrack = nullptr;
    Label* Label5 = nullptr;
    EditBox *gammafromedit = nullptr, *gammatoedit = nullptr, *gammastepedit = nullptr;
    TrackBar* gammatrack = nullptr;
    Label *Label6 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
    EditBox *V0edit = nullptr, *S0edit = nullptr, *redit = nullptr;
    Label *Label9 = nullptr, *Label10 = nullptr, *Label11 = nullptr;
    EditBox *lambdaedit = nullptr, *kappaedit = nullptr, *thetaedit = nullptr;
    Label *Label12 = nullptr, *Label13 = nullptr, *Label14 = nullptr;
    EditBox *hedit = nullptr, *tauedit = nullptr, *nedit = nullptr;
    PushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
    CheckBox* CheckBox1 = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    Label* Label15 = nullptr;
    EditBox* Kedit = nullptr;
    Label *Label16 = nullptr, *Label17 = nullptr, *Label18 = nullptr, *Label19 = nullptr,
          *Label20 = nullptr, *Label21 = nullptr;

  private:
    std::vector<ControlHelp> help_table();
    // The paint without the note to the convergence chart.
    void paint_grid_point();

    // The semi-analytic value at the shown grid point beside the table's estimate.
    void show_theory(const Tfreq& table);
    // A live change of a box or track bar: the repaint, unless a sweep is running (its own
    // repaint at the end then shows the boxes as they are).
    void live_repaint();
    // The model the last "Monte Carlo" read.
    HestonModel simulated_model() const;
    // The boxes whose text no longer gives what the last "Monte Carlo" read; `typed` becomes
    // the model with the boxes' numbers in place of the last run's.
    std::vector<HestonChange> changes_since_run(HestonModel& typed) const;
    // A line of orange text on black at the plot's top left, row `top`; returns its height.
    int draw_note(int top, const QString& text);

    // Runs `runs` of the last sweep's model and grid into the tables behind the progress dialog,
    // from the random source's seed as it stands.
    SweepOutcome run_sweep(int runs, const SweepTables& tables);
    // "The sweep was cancelled after ..." for a sweep that was, else empty.
    QString cancel_text() const;

    // The window's part of a lesson beside its controls: null before the first "Monte Carlo",
    // else what the last one read and ran (HestonLessonSweep).
    QJsonValue save_sweep() const;
    // Takes a checked value: forgets every table and either stands as before the first
    // "Monte Carlo" or notes the sweep to run again after the load.
    void load_sweep(const QJsonValue& value);
    // Runs the noted sweep again into tables with its bins, from its own seed, then its passes
    // of "Smooth"; the random source is left where it was.
    void replay_sweep();
    bool replay_pending = false;

    struct Stored;
    Stored stored() const;
    void restore(const Stored& s);

    // The last grid index of an axis from the range typed for it: trunc((to - from) / step +
    // 0.01), so that a range of a whole number of steps keeps its last point.
    static extended grid_last(double from, double to, double step);
};

extern THestonForm* HestonForm;
