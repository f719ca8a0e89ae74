#pragma once

#include "models/heston/model/heston_inputs.h"
#include "models/heston/model/heston_session.h"
#include "models/heston/ui/heston_stale_ui.h"
#include "plot/abstract_form.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CsvTable;
class PushButton;
class CheckBox;
class EditBox;
class Label;
class Panel;
class RadioGroup;
class TrackBar;
class THestonConvergenceForm;
class Tfreq;

// The Heston window: one press of "Monte Carlo" simulates n paths of the Heston model for every
// point of a grid of correlations rho and volatilities of volatility gamma and counts the
// terminal share prices of each point in a frequency table; the two track bars pick the point
// whose distribution is drawn, with its moments, an option value and the probability of ending
// in the money.
class THestonForm : public TAbstractForm {
    Q_OBJECT

  public:
    static constexpr int grid_size = HestonSession::grid_size; // points per axis, indices 0..100

    explicit THestonForm(HestonSession& session);
    ~THestonForm() override;

    // The model's state, shared with the convergence chart: the values the last "Monte Carlo"
    // read, its tables and its record.
    HestonSession& session;

    void FormCreate() override;
    void FormPaint() override;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void CheckBox1Click();
    void RadioGroup1Click();
    void rhotrackChange();
    void gammatrackChange();

    // Fills Label16..Label21 from a table's statistics and the strike in Kedit, which becomes
    // the session's strike.
    void update_numbers(Tfreq& table);
    // The tables of the last "Monte Carlo" grid with each point's moments and option values,
    // for "Save numbers".
    CsvTable numbers_table() const;
    // What the plot says above the tables after a cancelled sweep, else empty.
    QString cancel_note() const;
    // The boxes that differ from what the last "Monte Carlo" read, as of the last paint: the
    // plot then says what its histogram and labels are for (empty before the first run).
    std::vector<HestonChange> stale;

    // The grid of the last "Monte Carlo"; before the first, the grid typed in the boxes (which
    // throws the conversion error of a box that is not a number).
    HestonGrid shown_grid() const;
    // What the convergence chart reads from the window: the grid point the track bars select,
    // the strike and option type as they stand and, before the first "Monte Carlo", the boxes
    // as it would read them (throwing the conversion error of the first that is not a number).
    HestonPointChoice point_choice() const;
    // The companion chart of how the point's Monte Carlo value converges (Ctrl+K).
    std::unique_ptr<THestonConvergenceForm> convergence;

    // A live change of a box or track bar: the repaint, unless a sweep is running (its own
    // repaint at the end then shows the boxes as they are).
    void live_repaint();
    // Runs the sweep a lesson noted again, behind the progress dialog.
    void replay_sweep();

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
    // The paint without the note to the convergence chart.
    void paint_grid_point();
    // The semi-analytic value at the shown grid point beside the table's estimate, with the
    // boxes that differ from what the last "Monte Carlo" read (`stale`).
    void show_theory(const Tfreq& table);
    // The boxes "Monte Carlo" reads, in its order, as they stand.
    HestonBoxTexts box_texts() const;
    // Reads the boxes as "Monte Carlo" does, each as a number in its turn; at a box that is not
    // a number the session keeps the values read before it and the conversion error is thrown.
    HestonInputs read_boxes();
    // Runs a session operation that sweeps, behind the progress dialog; meanwhile other events
    // wait and a step of a box changes only its text.
    void behind_progress(const std::function<void(const HestonProgress&)>& operation);

    // True while a sweep runs: a step of a box waits for the repaint at its end.
    bool sweeping = false;
};

extern THestonForm* HestonForm;
