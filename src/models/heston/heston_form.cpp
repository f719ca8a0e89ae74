/*
 * Runs a Monte Carlo sweep over a grid of rho and gamma values and shows the frequency table of
 * the point that the two track bars select. The Monte Carlo button reads the edit boxes into
 * fields, checks the sizes, prepares a table per grid point, hands the tables to a sweep on worker
 * threads and repaints. Painting draws the selected table, then derives the numbers and the theory
 * line from it. Painting, smoothing and export work from the stored fields rather than the boxes,
 * except that the strike is read afresh when a table is painted.
 */
#include "models/heston/heston_form.h"

#include "models/heston/freq_plot_ui.h"
#include "models/heston/heston_csv.h"
#include "models/heston/heston_model.h"
#include "models/heston/heston_sweep.h"
#include "models/heston/heston_theory_ui.h"
#include "models/heston/sweep_progress_ui.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "numeric/extended.h"
#include "numeric/fp_checks.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "plot/export_ui.h"
#include "plot/theory_line.h"

#include <algorithm>
#include <cmath>

THestonForm* HestonForm = nullptr;

namespace {
// A refusal with its own text in the error box.
class GridRefused : public Exception {
  public:
    using Exception::Exception;
};

Label* hinted_label(QWidget* parent, int left, int top, const QString& caption,
                    const QString& hint = {}) {
    auto* label = new Label(parent, left, top, caption);
    if (!hint.isEmpty())
        label->setToolTip(hint);
    return label;
}

// The pairs of deviates of one run are held for at most this many steps.
constexpr int max_steps = 10001;
} // namespace

THestonForm::THestonForm() : TAbstractForm(QStringLiteral("HestonForm"), 1204, 434) {
    set_position(167, 210);
    QWidget* c = client();
    TopPanel = new Panel(c, 0, 0, client_width(), 89);
    align_top(TopPanel);
    QWidget* p = TopPanel;

    Label1 =
        hinted_label(p, 56, 0, QStringLiteral("rho"), QStringLiteral("price to vol correlation"));
    Label2 = hinted_label(p, 0, 24, QStringLiteral("From"));
    Label3 = hinted_label(p, 0, 48, QStringLiteral("To"));
    Label4 = hinted_label(p, 0, 72, QStringLiteral("Step"));
    rhofromedit = new EditBox(p, 40, 16, 49, QStringLiteral("-0.5"));
    rhotoedit = new EditBox(p, 40, 40, 49, QStringLiteral("0.5"));
    rhostepedit = new EditBox(p, 40, 64, 49, QStringLiteral("0.05"));
    rhotrack = new TrackBar(p, 96, 0, 33, 89, 2, 0, 10);

    Label5 = hinted_label(p, 152, 0, QStringLiteral("gamma"), QStringLiteral("Vol of vol"));
    gammafromedit = new EditBox(p, 144, 16, 49, QStringLiteral("0"));
    gammatoedit = new EditBox(p, 144, 40, 49, QStringLiteral("2"));
    gammastepedit = new EditBox(p, 144, 64, 49, QStringLiteral("0.2"));
    gammatrack = new TrackBar(p, 200, 0, 33, 89, 3, 0, 10);

    Label6 = hinted_label(p, 256, 8, QStringLiteral("V_0"), QStringLiteral("Initial vol"));
    V0edit = new EditBox(p, 280, 8, 49, QStringLiteral("0.04"));
    Label7 = hinted_label(p, 256, 32, QStringLiteral("S_0"), QStringLiteral("Strike price"));
    S0edit = new EditBox(p, 280, 32, 49, QStringLiteral("104"));
    Label8 = hinted_label(p, 256, 56, QStringLiteral("r"), QStringLiteral("risk free rate"));
    redit = new EditBox(p, 280, 56, 49, QStringLiteral("0.05"));

    Label9 = hinted_label(p, 336, 8, QStringLiteral("Lambda"),
                          QStringLiteral("Market price of vol of vol"));
    lambdaedit = new EditBox(p, 376, 8, 49, QStringLiteral("0.01"));
    Label10 = hinted_label(p, 336, 32, QStringLiteral("kappa"),
                           QStringLiteral("Rate of vol mean reversion"));
    kappaedit = new EditBox(p, 376, 32, 49, QStringLiteral("1.5"));
    Label11 = hinted_label(p, 336, 56, QStringLiteral("Theta"),
                           QStringLiteral("long term mean of vol^2"));
    thetaedit = new EditBox(p, 376, 56, 49, QStringLiteral("0.04"));

    Label12 = hinted_label(p, 440, 8, QStringLiteral("h"), QStringLiteral("Steo length"));
    hedit = new EditBox(p, 472, 8, 52, QStringLiteral("0.002740"));
    Label13 = hinted_label(p, 440, 32, QStringLiteral("Tau"), QStringLiteral("Term"));
    tauedit = new EditBox(p, 472, 32, 49, QStringLiteral("0.25"));
    Label14 = hinted_label(p, 440, 56, QStringLiteral("n"), QStringLiteral("runs"));
    nedit = new EditBox(p, 472, 56, 57, QStringLiteral("100000"));

    Button1 = new PushButton(p, 536, 8, 75, 41, QStringLiteral("Monte Carlo"));
    Button3 = new PushButton(p, 536, 56, 75, 25, QStringLiteral("Refresh"));
    Button2 = new PushButton(p, 624, 8, 75, 25, QStringLiteral("Smooth"));
    CheckBox1 = new CheckBox(p, 624, 40, QStringLiteral("Line"), 73, 17);
    // The order of the items matters: index 0 is read as a call by update_numbers() and
    // show_theory(), and index 1 as a put.
    RadioGroup1 = new RadioGroup(p, 712, 8, 81, 57, QStringLiteral("Option type"),
                                 {QStringLiteral("Call"), QStringLiteral("Put")}, 0);
    Label15 = hinted_label(p, 808, 8, QStringLiteral("Strike"));
    Kedit = new EditBox(p, 808, 32, 49, QStringLiteral("106"));

    Label16 = hinted_label(p, 872, 8, QStringLiteral("Label16"));
    Label17 = hinted_label(p, 872, 24, QStringLiteral("Label17"));
    Label18 = hinted_label(p, 872, 40, QStringLiteral("Label18"));
    Label19 = hinted_label(p, 872, 56, QStringLiteral("Label19"));
    Label20 = hinted_label(p, 1048, 8, QStringLiteral("Label20"));
    Label21 = hinted_label(p, 1048, 24, QStringLiteral("Label21"));

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    CheckBox1->OnClick = [this] { CheckBox1Click(); };
    RadioGroup1->OnClick = [this] { RadioGroup1Click(); };
    rhotrack->OnChange = [this] { rhotrackChange(); };
    gammatrack->OnChange = [this] { gammatrackChange(); };
    // The export calls numbers_table() when it needs the numbers, so it gets the tables as they
    // stand then, not as they were at construction.
    add_plot_export(*this, QStringLiteral("heston"), [this] { return numbers_table(); });
    theory_line();
}

THestonForm::~THestonForm() = default;

void THestonForm::FormCreate() {
    TAbstractForm::FormCreate();
    frame_top = TopPanel->height() + 10;
    frame_bottom = client_height() - 20;
    frame_left = 10;
    frame_right = client_width() - 20;
    // The horizontal view limits do more than scale the drawing: they become the price range of
    // the frequency tables when Button1Click() creates them. Terminal prices outside 40 to 140 are
    // then counted only as below or above.
    view_top = 400; // counts per bin up the y axis
    view_bottom = -20;
    view_left = 40; // terminal share price along the x axis
    view_right = 140;
    zoom_x = true;
    zoom_y = true;
    tick_spacing = 40;
}

// Gives the last index of an axis, not its number of points. The 0.01 makes up for a quotient that
// rounding leaves just under a whole number: -0.5 to 0.5 in steps of 0.05 gives slightly less than
// 20, which would be cut to 19, but 20.01 is cut to 20, hence 21 points. Equal ends give 0, a
// single point.
extended THestonForm::grid_last(double from, double to, double step) {
    return std::trunc(checked_div(static_cast<extended>(to) - from, step) + 0.01L);
}

// The values the last "Monte Carlo" read, kept aside while a new one reads its own.
struct THestonForm::Stored {
    double rho_from, rho_to, rho_step, gamma_from, gamma_to, gamma_step;
    double initial_variance, initial_price, rate, lambda, kappa, theta, h_step, tau;
    int runs;
};

THestonForm::Stored THestonForm::stored() const {
    // The values are matched to the members of Stored by position alone. Nearly all are doubles,
    // so a changed order would still compile and would silently swap parameters.
    return {rho_from,         rho_to,        rho_step, gamma_from, gamma_to, gamma_step,
            initial_variance, initial_price, rate,     lambda,     kappa,    theta,
            h_step,           tau,           runs};
}

// A parameter added to Stored needs a line here as well as a place in stored(), or a refused run
// would leave its new value behind.
void THestonForm::restore(const Stored& s) {
    rho_from = s.rho_from;
    rho_to = s.rho_to;
    rho_step = s.rho_step;
    gamma_from = s.gamma_from;
    gamma_to = s.gamma_to;
    gamma_step = s.gamma_step;
    initial_variance = s.initial_variance;
    initial_price = s.initial_price;
    rate = s.rate;
    lambda = s.lambda;
    kappa = s.kappa;
    theta = s.theta;
    h_step = s.h_step;
    tau = s.tau;
    runs = s.runs;
}

void THestonForm::Button1Click() {
    // The snapshot has to come before the first read, because the reads below write straight into
    // the fields that restore() puts back.
    const Stored before = stored();
    // 1. The parameters, each field overwritten as soon as its text is read.
    rho_from = str_to_float(rhofromedit->text());
    rho_to = str_to_float(rhotoedit->text());
    rho_step = str_to_float(rhostepedit->text());
    gamma_from = str_to_float(gammafromedit->text());
    gamma_to = str_to_float(gammatoedit->text());
    gamma_step = str_to_float(gammastepedit->text());
    initial_variance = str_to_float(V0edit->text());
    initial_price = str_to_float(S0edit->text());
    rate = str_to_float(redit->text());
    lambda = str_to_float(lambdaedit->text());
    kappa = str_to_float(kappaedit->text());
    theta = str_to_float(thetaedit->text());
    h_step = str_to_float(hedit->text());
    tau = str_to_float(tauedit->text());
    runs = str_to_int(nedit->text());

    // 2. The grid sizes; grids and runs beyond the tables are refused before anything changes,
    // the values stored by the last run included.
    const extended last_rho = grid_last(rho_from, rho_to, rho_step);
    const extended last_gamma = grid_last(gamma_from, gamma_to, gamma_step);
    const char* refusal = nullptr;
    // The values are last indices, so equality with grid_size is already one point too many. The
    // comparison is done in extended precision, before the conversion to int, because a tiny step
    // can give a quotient that no int can hold. The step test leaves out h = 0 to avoid dividing
    // by it; the default term 0.25 and h 0.002740 give 91 steps.
    if (last_rho >= grid_size || last_gamma >= grid_size)
        refusal = "At most 101 grid points per axis";
    else if (h_step != 0 && std::trunc(static_cast<extended>(tau) / h_step) > max_steps)
        refusal = "At most 10001 steps per run";
    if (refusal != nullptr) {
        // The tables still belong to the previous run, so the fields that describe them must go
        // back to that run's values before the exception leaves.
        restore(before);
        throw GridRefused(refusal);
    }
    HestonGrid grid;
    grid.rho_from = rho_from;
    grid.rho_step = rho_step;
    grid.gamma_from = gamma_from;
    grid.gamma_step = gamma_step;
    // A range that runs backwards can give a large negative index. It is held at -1, which makes
    // the loops over the grid run zero times.
    grid.last_rho = static_cast<int>(std::max(last_rho, extended{-1}));
    grid.last_gamma = static_cast<int>(std::max(last_gamma, extended{-1}));

    // 3. The track bars stand in the middle of the new grid; no repaint follows.
    rhotrack->set_min(0);
    rhotrack->set_max(grid.last_rho);
    // Integer division picks the middle index: the default rho axis with last index 20 starts at
    // 10, the default gamma axis with last index 10 starts at 5.
    rhotrack->set_position(grid.last_rho / 2);
    gammatrack->set_min(0);
    gammatrack->set_max(grid.last_gamma);
    gammatrack->set_position(grid.last_gamma / 2);

    // 4. The tables: made once, with one bin per pixel column of the plot as it is now, and
    // only cleared by later runs.
    SweepTables tables;
    // Rho runs fastest, so with 21 rho values the point (i, j) is entry j * 21 + i of the list.
    // The default grid of 21 by 11 points makes 231 tables. freq_grid keeps ownership and the list
    // only borrows the pointers.
    for (int j = 0; j <= grid.last_gamma; ++j)
        for (int i = 0; i <= grid.last_rho; ++i) {
            std::unique_ptr<Tfreq>& table = freq_grid[i][j];
            // clear() empties the counts and drops the smoothing but keeps the range and bin
            // width, so a table that is used again keeps the bins it was first made with even if
            // the window has been resized since.
            if (!table)
                table = std::make_unique<Tfreq>(view_left, view_right, pixel_width());
            else
                table->clear();
            tables.push_back(table.get());
        }
    // The note describes one sweep only; without this, the note of an earlier cancelled sweep
    // would be painted over the new results.
    cancel_note.clear();

    // 5. The runs, on worker threads behind the progress dialog.
    HestonModel model;
    model.initial_variance = initial_variance;
    model.initial_price = initial_price;
    model.rate = rate;
    model.lambda = lambda;
    model.kappa = kappa;
    model.theta = theta;
    model.h_step = h_step;
    model.tau = tau;
    HestonSweep sweep(model, grid, runs, tables);
    SweepOutcome outcome;
    {
        // The inner block sets the lifetime of held: it lasts through the progress dialog and
        // finish(), and ends before the repaint below.
        HeldEvents held;
        if (sweep.prepare()) {
            sweep.start();
            run_with_progress(this, sweep);
        }
        // finish() is called even when prepare() returns false and nothing was started, so outcome
        // is filled in on both paths.
        outcome = sweep.finish();
    }
    if (outcome.cancelled)
        cancel_note = QStringLiteral("The sweep was cancelled after %1 of %2 runs.")
                          .arg(outcome.completed)
                          .arg(runs);

    // 6. Show the result.
    repaint_now();
}

void THestonForm::FormPaint() {
    theory_line().begin();
    draw_standard_axes();
    // There is no table at a point that no sweep has covered, as before the first run; the paint
    // then ends with just the axes.
    Tfreq* table = freq_grid[rhotrack->position()][gammatrack->position()].get();
    if (table == nullptr)
        return;
    if (CheckBox1->checked())
        draw_curve(*table, *this);
    else
        draw_histogram(*table, *this);
    if (!cancel_note.isEmpty()) {
        Canvas& c = canvas();
        c.font.color = rgb(240, 160, 100);
        c.brush.color = 0;
        c.brush.style = BrushStyle::Solid;
        c.text_out(frame_left + 60, frame_top, cancel_note);
        // The theory line is told which rectangle the note takes up before show_theory() hands it
        // its text.
        theory_line().keep_clear(QRect(frame_left + 60, frame_top, c.text_width(cancel_note),
                                       c.text_height(cancel_note)));
    }
    // This must come before show_theory(), which passes on the strike that update_numbers() reads
    // from its box and stores.
    update_numbers(*table);
    show_theory(*table);
}

void THestonForm::show_theory(const Tfreq& table) {
    // The inputs are the stored fields, so the theory value belongs to the same parameters as the
    // table on screen even when the boxes have been edited since the run.
    HestonTheoryInputs in;
    in.model.initial_variance = initial_variance;
    in.model.initial_price = initial_price;
    in.model.rate = rate;
    in.model.lambda = lambda;
    in.model.kappa = kappa;
    in.model.theta = theta;
    in.model.h_step = h_step;
    in.model.tau = tau;
    in.grid.rho_from = rho_from;
    in.grid.rho_step = rho_step;
    in.grid.gamma_from = gamma_from;
    in.grid.gamma_step = gamma_step;
    in.rho_index = rhotrack->position();
    in.gamma_index = gammatrack->position();
    in.strike = strike;
    in.call = RadioGroup1->item_index() == 0;
    theory_line().show(heston_theory_text(in, table));
    // The track bars' hints name the grid point they select, as the theory line does.
    rhotrack->set_hint(QStringLiteral("\u03c1 = ") +
                       heston_coordinate_text(in.grid.rho(in.rho_index)));
    gammatrack->set_hint(QStringLiteral("\u03b3 = ") +
                         heston_coordinate_text(in.grid.gamma(in.gamma_index)));
}

// Fills the labels from the table's raw counts, which smoothing leaves alone, so pressing Smooth
// does not change the numbers. The table is not const because calc_moments() stores the moments in
// it.
void THestonForm::update_numbers(Tfreq& table) {
    table.calc_moments();
    // The strike plays no part in the simulation, so a new one can be applied to the existing
    // table by a mere repaint. The field also keeps it for the theory line and the export.
    strike = str_to_float(Kedit->text());
    // Fixed point, 7 significant digits, 5 decimals.
    const auto number = [](double value) { return float_to_fixed(value, 7, 5); };
    Label16->set_caption(QStringLiteral("Mean = ") + number(table.mean));
    Label17->set_caption(QStringLiteral("Standard dev = ") +
                         number(static_cast<double>(checked_sqrt(table.variance))));
    Label18->set_caption(QStringLiteral("Skew = ") + number(table.skew));
    Label19->set_caption(QStringLiteral("Kurtosis = ") + number(table.kurtosis));
    // Payoffs are taken at bin centres and discounted with the stored rate and term. With one run
    // each in bins centred at 100 and 110 and a strike of 106, the call is worth 4 / 2 = 2 before
    // discounting and the put 6 / 2 = 3, each with a probability of 0.5. A centre exactly at the
    // strike counts for neither.
    if (RadioGroup1->item_index() == 0) {
        Label20->set_caption(QStringLiteral("Call value = ") +
                             number(table.call_value(strike, rate, tau)));
        Label21->set_caption(QStringLiteral("Prob ITM = ") + number(table.prob_above(strike)));
    } else {
        Label20->set_caption(QStringLiteral("Put value = ") +
                             number(table.put_value(strike, rate, tau)));
        Label21->set_caption(QStringLiteral("Prob ITM = ") + number(table.prob_below(strike)));
    }
}

// The grid comes from the values the last "Monte Carlo" stored, as for smoothing; the option
// read-out uses the strike of the last paint and that run's rate and term.
CsvTable THestonForm::numbers_table() const {
    HestonGrid grid;
    grid.rho_from = rho_from;
    grid.rho_step = rho_step;
    grid.gamma_from = gamma_from;
    grid.gamma_step = gamma_step;
    // The clamp comes before the conversion to int and keeps both indices inside freq_grid,
    // whatever range the stored fields describe; -1 stands for an empty axis.
    grid.last_rho = static_cast<int>(
        std::clamp(grid_last(rho_from, rho_to, rho_step), extended{-1}, extended{grid_size - 1}));
    grid.last_gamma = static_cast<int>(std::clamp(grid_last(gamma_from, gamma_to, gamma_step),
                                                  extended{-1}, extended{grid_size - 1}));
    bool any = false;
    for (int j = 0; j <= grid.last_gamma; ++j)
        for (int i = 0; i <= grid.last_rho; ++i)
            any = any || freq_grid[i][j] != nullptr;
    // Without this check the export would produce a table that has columns but no rows.
    if (!any)
        throw Exception("There are no numbers to save: press \"Monte Carlo\" first");
    // The callback lends out pointers that freq_grid owns, and gives null for a point without a
    // table, which the export skips.
    return heston_tables_csv(
        grid, [this](int i, int j) -> const Tfreq* { return freq_grid[i][j].get(); },
        OptionReadout{strike, rate, tau});
}

void THestonForm::Button2Click() {
    // The grid of the last "Monte Carlo", from the values it stored; points it names without a
    // table (a run stopped by a bad parameter after overwriting some of them) are skipped.
    const extended last_gamma = grid_last(gamma_from, gamma_to, gamma_step);
    const extended last_rho = grid_last(rho_from, rho_to, rho_step);
    const int nj = static_cast<int>(std::clamp(last_gamma, extended{-1}, extended{grid_size - 1}));
    const int ni = static_cast<int>(std::clamp(last_rho, extended{-1}, extended{grid_size - 1}));
    for (int j = 0; j <= nj; ++j)
        for (int i = 0; i <= ni; ++i)
            if (freq_grid[i][j])
                freq_grid[i][j]->smooth(0.5);
    repaint_now();
}

// Applies an edited strike, since the repaint reads its box again; the other boxes wait for the
// next Monte Carlo run.
void THestonForm::Button3Click() {
    repaint_now();
}
void THestonForm::CheckBox1Click() {
    repaint_now();
}
void THestonForm::RadioGroup1Click() {
    repaint_now();
}
// Moving a track bar simulates nothing: the repaint looks up the table already held for the newly
// selected point.
void THestonForm::rhotrackChange() {
    repaint_now();
}
void THestonForm::gammatrackChange() {
    repaint_now();
}
