/*
 * Builds the Heston window and connects its controls to the session, which holds the inputs, the
 * tables and the strike. Button1Click reads the boxes into the session, fits the track bars to the
 * new grid, runs the sweep behind a progress dialog and repaints. A paint is more than drawing: it
 * looks up the table at the track bar positions, stores the strike typed in Kedit in the session,
 * rewrites the labels, recomputes the stale list and sets the track bar hints. Those results are
 * therefore as old as the last paint that found a table. The sweeping flag holds back track bar
 * repaints while a sweep runs.
 */
#include "models/heston/ui/heston_form.h"

#include "models/heston/model/freq_table.h"
#include "models/heston/model/heston_sweep.h"
#include "models/heston/ui/freq_plot_ui.h"
#include "models/heston/ui/heston_convergence_form.h"
#include "models/heston/ui/heston_help_ui.h"
#include "models/heston/ui/heston_lesson_ui.h"
#include "models/heston/ui/heston_note_ui.h"
#include "models/heston/ui/heston_theory_ui.h"
#include "numeric/csv_writer.h"
#include "numeric/errors.h"
#include "numeric/fp_checks.h"
#include "platform/control_help.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "plot/convergence_form.h"
#include "plot/export_ui.h"
#include "plot/progress_ui.h"
#include "plot/theory_line.h"

#include <algorithm>

THestonForm* HestonForm = nullptr;

namespace {
// An empty hint leaves the label's tooltip unset, so callers omit the argument where the caption
// says enough.
Label* hinted_label(QWidget* parent, int left, int top, const QString& caption,
                    const QString& hint = {}) {
    auto* label = new Label(parent, left, top, caption);
    if (!hint.isEmpty())
        label->setToolTip(hint);
    return label;
}
} // namespace

// The controls are created before the handlers and the convergence form, because point_choice and
// shown_grid dereference the boxes and track bars without a null test.
THestonForm::THestonForm(HestonSession& session)
    : TAbstractForm(QStringLiteral("HestonForm"), 1204, 434), session(session) {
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
    // With the default term of 0.25 this step gives trunc(0.25 / 0.002740) = trunc(91.24) = 91
    // Euler steps per run.
    hedit = new EditBox(p, 472, 8, 52, QStringLiteral("0.002740"));
    Label13 = hinted_label(p, 440, 32, QStringLiteral("Tau"), QStringLiteral("Term"));
    tauedit = new EditBox(p, 472, 32, 49, QStringLiteral("0.25"));
    Label14 = hinted_label(p, 440, 56, QStringLiteral("n"), QStringLiteral("runs"));
    nedit = new EditBox(p, 472, 56, 57, QStringLiteral("100000"));

    Button1 = new PushButton(p, 536, 8, 75, 41, QStringLiteral("Monte Carlo"));
    Button3 = new PushButton(p, 536, 56, 75, 25, QStringLiteral("Refresh"));
    Button2 = new PushButton(p, 624, 8, 75, 25, QStringLiteral("Smooth"));
    CheckBox1 = new CheckBox(p, 624, 40, QStringLiteral("Line"), 73, 17);
    RadioGroup1 = new RadioGroup(p, 712, 8, 81, 57, QStringLiteral("Option type"),
                                 {QStringLiteral("Call"), QStringLiteral("Put")}, 0);
    Label15 = hinted_label(p, 808, 8, QStringLiteral("Strike"));
    Kedit = new EditBox(p, 808, 32, 49, QStringLiteral("106"));

    // Label16 to Label21 show these captions until a paint finds a table and update_numbers
    // replaces them.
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
    // The lambda puts off building the table until it is called, so the numbers are those the
    // session holds at that moment.
    add_plot_export(*this, QStringLiteral("heston"), [this] { return numbers_table(); });
    theory_line();
    // Until this assignment convergence is null, which is why FormPaint tests it. The chart gets
    // point_choice as a callback and so sees the track bars, strike and option type as they stand
    // at each call.
    convergence.reset(
        create_form<THestonConvergenceForm>(session, [this] { return point_choice(); }));
    convergence->set_source(*this);
    add_convergence_key(*this, [this] { convergence->open(); });
}

// Defined here and not in the header, where THestonConvergenceForm is only declared: the
// unique_ptr needs the complete type to delete the chart.
THestonForm::~THestonForm() = default;

void THestonForm::FormCreate() {
    TAbstractForm::FormCreate();
    // The plot starts 10 pixels below the panel: at the panel's constructed height of 89 that is y
    // = 99. The notes drawn by paint_grid_point start from this same edge.
    frame_top = TopPanel->height() + 10;
    frame_bottom = client_height() - 20;
    frame_left = 10;
    frame_right = client_width() - 20;
    view_top = 400; // counts per bin up the y axis
    view_bottom = -20;
    // These two limits do more than scale the axis: Button1Click passes the current view_left and
    // view_right to the session as the range of the bins, so a view changed before a sweep can
    // change the tables it makes.
    view_left = 40; // terminal share price along the x axis
    view_right = 140;
    zoom_x = true;
    zoom_y = true;
    tick_spacing = 40;
    set_control_help(*this, heston_help_table(*this));
    set_help_page(*this, QStringLiteral("heston.html"));

    set_heston_window_state(*this);
}

// The strike and the option type are left out because each paint that finds a table takes them
// straight from their controls, so they cannot lag behind a run. The order must match the members
// of HestonBoxTexts, since the list is filled by position.
HestonBoxTexts THestonForm::box_texts() const {
    return {rhofromedit->text(), rhotoedit->text(),     rhostepedit->text(), gammafromedit->text(),
            gammatoedit->text(), gammastepedit->text(), V0edit->text(),      S0edit->text(),
            redit->text(),       lambdaedit->text(),    kappaedit->text(),   thetaedit->text(),
            hedit->text(),       tauedit->text(),       nedit->text()};
}

HestonInputs THestonForm::read_boxes() {
    // Starting from the session's inputs gives the boxes after a failing one their previous
    // values. If rhostepedit holds "abc", rho_from and rho_to are new while rho_step and the
    // values after it stay as they were.
    HestonInputs in = session.inputs();
    try {
        in.rho_from = str_to_float(rhofromedit->text());
        in.rho_to = str_to_float(rhotoedit->text());
        in.rho_step = str_to_float(rhostepedit->text());
        in.gamma_from = str_to_float(gammafromedit->text());
        in.gamma_to = str_to_float(gammatoedit->text());
        in.gamma_step = str_to_float(gammastepedit->text());
        in.model.initial_variance = str_to_float(V0edit->text());
        in.model.initial_price = str_to_float(S0edit->text());
        in.model.rate = str_to_float(redit->text());
        in.model.lambda = str_to_float(lambdaedit->text());
        in.model.kappa = str_to_float(kappaedit->text());
        in.model.theta = str_to_float(thetaedit->text());
        in.model.h_step = str_to_float(hedit->text());
        in.model.tau = str_to_float(tauedit->text());
        in.runs = str_to_int(nedit->text());
    } catch (...) {
        // Rethrowing ends Button1Click before take_inputs, so the track bars and tables stay with
        // the previous sweep although the session's inputs may already be partly new.
        session.keep_partial_inputs(in);
        throw;
    }
    return in;
}

void THestonForm::Button1Click() {
    // 1. The values, and the grid they give; a grid or runs beyond the tables are refused
    // before anything changes.
    const HestonGrid grid = session.take_inputs(read_boxes());

    // 2. The track bars stand in the middle of the new grid; no repaint follows.
    rhotrack->set_min(0);
    // The range is set before the position so that the middle index lies inside it. A last_rho of
    // 20 puts the bar at 10.
    rhotrack->set_max(grid.last_rho);
    rhotrack->set_position(grid.last_rho / 2);
    gammatrack->set_min(0);
    gammatrack->set_max(grid.last_gamma);
    gammatrack->set_position(grid.last_gamma / 2);

    // 3. The runs, on worker threads behind the progress dialog. Tables the session makes have
    // one bin per pixel column of the plot as it is now, and are only cleared by later runs.
    const HestonBins bins{view_left, view_right, pixel_width()};
    // Capturing bins by reference works because behind_progress calls the operation before it
    // returns and does not keep it.
    behind_progress([&](const HestonProgress& progress) { session.sweep(bins, progress); });

    // 4. Show the result.
    repaint_now();
}

// Unlike Button1Click, this neither reads the boxes nor sets the track bars, and it does not
// repaint; the caller has to see to those.
void THestonForm::replay_sweep() {
    behind_progress([&](const HestonProgress& progress) { session.replay(progress); });
}

// Control passes through two callbacks: this calls the operation with a progress function, the
// session hands that function its sweep, and the progress function shows the dialog, which polls
// the sweep's counters and can cancel it.
void THestonForm::behind_progress(const std::function<void(const HestonProgress&)>& operation) {
    // Steps of the boxes meanwhile change only their texts: the sweep has its own copy of the
    // model and grid, and the repaint at the end shows the boxes as they then stand.
    struct Sweeping {
        // The destructor clears the flag even when the operation throws; otherwise live_repaint
        // would stay silent for good. Copying is deleted because a copy's destructor would clear
        // the flag while the sweep is still running.
        bool& flag;
        explicit Sweeping(bool& f) : flag(f) { flag = true; }
        ~Sweeping() { flag = false; }
        Sweeping(const Sweeping&) = delete;
        Sweeping& operator=(const Sweeping&) = delete;
    } running(sweeping);
    // Declared after running and so destroyed before it: sweeping is still true while the held
    // events are let go.
    HeldEvents held;
    operation([this](HestonSweep& sweep) {
        run_with_progress(this, {QStringLiteral("Monte Carlo"), QStringLiteral("Run %1 of %2"),
                                 [&] { return static_cast<long long>(sweep.runs_done()); },
                                 [&] { return static_cast<long long>(sweep.runs()); },
                                 [&] { return sweep.finished(); }, [&] { sweep.cancel(); }});
    });
}

QString THestonForm::cancel_note() const {
    return heston_cancel_note(session.record());
}

// An exception from the painting, such as the conversion error of a strike that is not a number,
// still reaches the caller, but the chart is told first. Without that it would keep showing the
// previous point.
void THestonForm::FormPaint() {
    // The convergence chart follows every paint; it computes only when its point has changed.
    try {
        paint_grid_point();
    } catch (...) {
        if (convergence)
            convergence->source_changed();
        throw;
    }
    if (convergence)
        convergence->source_changed();
}

void THestonForm::paint_grid_point() {
    theory_line().begin();
    draw_standard_axes();
    // Where there is no table for the point the paint ends with the axes, and the labels, hints
    // and stale list keep what an earlier paint gave them.
    Tfreq* table = session.table(rhotrack->position(), gammatrack->position());
    if (table == nullptr)
        return;
    if (CheckBox1->checked())
        draw_curve(*table, *this);
    else
        draw_histogram(*table, *this);
    // Tracks the y below the notes drawn so far. With frame_top at 99 and a cancel note 18 pixels
    // high it becomes 117, and a stale note drawn without a theory line starts there.
    int note_bottom = frame_top;
    const QString cancelled = cancel_note();
    if (!cancelled.isEmpty())
        note_bottom += draw_heston_note(*this, frame_top, cancelled);
    // The order matters: update_numbers stores the strike that show_theory reads from the session,
    // and show_theory refreshes the stale list tested just after it.
    update_numbers(*table);
    show_theory(*table);
    // What the histogram and the labels are for, below the theory line where it is drawn.
    if (!stale.empty()) {
        // QRect::bottom() is the last row inside the rectangle, so adding 2 leaves one free row. A
        // line ending at row 110 gives 112, and the larger of that and note_bottom wins, so the
        // note covers neither.
        const QRect line = theory_line().box();
        draw_heston_note(*this,
                         line.isEmpty() ? note_bottom : std::max(note_bottom, line.bottom() + 2),
                         heston_stale_note(stale));
    }
}

void THestonForm::show_theory(const Tfreq& table) {
    const HestonInputs& read = session.inputs();
    HestonTheoryInputs in;
    in.model = read.model;
    HestonModel typed;
    // Also fills typed, the model as the boxes now give it, for the comparison that follows.
    stale = heston_changes_since(read, box_texts(), typed);
    in.changes = stale;
    // Set only when the model itself differs. A box outside the model, such as the number of runs,
    // can be listed in changes while typed stays unset.
    if (!(typed == in.model))
        in.typed = typed;
    // The grid's last indices are not copied, as only coordinates are looked up here: from -0.5
    // with step 0.05, index 10 is rho = 0.
    in.grid.rho_from = read.rho_from;
    in.grid.rho_step = read.rho_step;
    in.grid.gamma_from = read.gamma_from;
    in.grid.gamma_step = read.gamma_step;
    in.rho_index = rhotrack->position();
    in.gamma_index = gammatrack->position();
    in.strike = session.strike();
    in.call = RadioGroup1->item_index() == 0;
    theory_line().show(heston_theory_text(in, table));
    // The track bars' hints lead with the grid point they select, as the theory line names it,
    // then say what they are.
    const QString dot = QStringLiteral(" \u00b7 ");
    rhotrack->set_hint(QStringLiteral("\u03c1 = ") +
                       heston_coordinate_text(in.grid.rho(in.rho_index)) + dot +
                       heston_rho_track_text());
    gammatrack->set_hint(QStringLiteral("\u03b3 = ") +
                         heston_coordinate_text(in.grid.gamma(in.gamma_index)) + dot +
                         heston_gamma_track_text());
}

// Once a sweep has run the boxes are ignored, so typing a new range does not relabel the points of
// the existing tables.
HestonGrid THestonForm::shown_grid() const {
    HestonGrid g;
    if (session.swept()) {
        const HestonInputs& read = session.inputs();
        g.rho_from = read.rho_from;
        g.rho_step = read.rho_step;
        g.gamma_from = read.gamma_from;
        g.gamma_step = read.gamma_step;
    } else {
        g.rho_from = str_to_float(rhofromedit->text());
        g.rho_step = str_to_float(rhostepedit->text());
        g.gamma_from = str_to_float(gammafromedit->text());
        g.gamma_step = str_to_float(gammastepedit->text());
    }
    // Button1Click sets each bar's maximum to the grid's last index, so after a sweep the bars
    // give the grid's size back. Before one this is just the range the bars currently have.
    g.last_rho = rhotrack->max();
    g.last_gamma = gammatrack->max();
    return g;
}

HestonPointChoice THestonForm::point_choice() const {
    HestonPointChoice c;
    // After a sweep c.typed keeps its defaults and these boxes are not converted, so a half-typed
    // number in one of them cannot make this call throw.
    if (!session.swept()) {
        // As "Monte Carlo" would read them now, the grid's ends aside.
        const HestonGrid grid = shown_grid();
        c.typed.rho_from = grid.rho_from;
        c.typed.rho_step = grid.rho_step;
        c.typed.gamma_from = grid.gamma_from;
        c.typed.gamma_step = grid.gamma_step;
        HestonModel& m = c.typed.model;
        m.initial_variance = str_to_float(V0edit->text());
        m.initial_price = str_to_float(S0edit->text());
        m.rate = str_to_float(redit->text());
        m.lambda = str_to_float(lambdaedit->text());
        m.kappa = str_to_float(kappaedit->text());
        m.theta = str_to_float(thetaedit->text());
        m.h_step = str_to_float(hedit->text());
        m.tau = str_to_float(tauedit->text());
        c.typed.runs = str_to_int(nedit->text());
    }
    c.rho_index = rhotrack->position();
    c.gamma_index = gammatrack->position();
    // Taken from the box and not from session.strike(), which changes only at a paint. It is
    // converted in both cases, so an unreadable strike throws after a sweep too.
    c.strike = str_to_float(Kedit->text());
    c.type = RadioGroup1->item_index() == 0 ? HestonOption::call : HestonOption::put;
    return c;
}

void THestonForm::update_numbers(Tfreq& table) {
    // Must come first: the mean, variance, skew and kurtosis shown below are read from the table's
    // fields.
    table.calc_moments();
    // Throws when Kedit is not a number, before a caption is changed, so the labels keep the
    // values of the last good strike.
    session.set_strike(str_to_float(Kedit->text()));
    const double strike = session.strike();
    // The rate and term come from the session and not from the boxes, so the payoff is discounted
    // with the values that were last read.
    const double rate = session.inputs().model.rate;
    const double tau = session.inputs().model.tau;
    // Fixed point, 7 significant digits, 5 decimals.
    const auto number = [](double value) { return float_to_fixed(value, 7, 5); };
    Label16->set_caption(QStringLiteral("Mean = ") + number(table.mean));
    Label17->set_caption(QStringLiteral("Standard dev = ") +
                         number(static_cast<double>(checked_sqrt(table.variance))));
    Label18->set_caption(QStringLiteral("Skew = ") + number(table.skew));
    Label19->set_caption(QStringLiteral("Kurtosis = ") + number(table.kurtosis));
    // Index 0 is "Call" by the order of the items given to RadioGroup1. In the money means above
    // the strike for a call and below it for a put.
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

// The grid comes from the values the last "Monte Carlo" read, as for smoothing; the option
// read-out uses the strike of the last paint and that run's rate and term.
CsvTable THestonForm::numbers_table() const {
    return session.numbers_table();
}

// Passes add up: a second press smooths the already smoothed counts.
void THestonForm::Button2Click() {
    session.smooth();
    repaint_now();
}

// The repaint reads Kedit again, which is how a newly typed strike reaches the labels and the
// theory line.
void THestonForm::Button3Click() {
    repaint_now();
}
void THestonForm::CheckBox1Click() {
    repaint_now();
}
void THestonForm::RadioGroup1Click() {
    repaint_now();
}
void THestonForm::rhotrackChange() {
    live_repaint();
}
void THestonForm::gammatrackChange() {
    live_repaint();
}
// Track bar moves come through here; the button, check box and option handlers call repaint_now
// without testing sweeping.
void THestonForm::live_repaint() {
    if (!sweeping)
        repaint_now();
}
