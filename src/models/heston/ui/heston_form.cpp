#include "models/heston/ui/heston_form.h"
#include "models/heston/model/heston_session.h"

#include "models/heston/model/heston_csv.h"
#include "models/heston/model/heston_model.h"
#include "models/heston/model/heston_sweep.h"
#include "models/heston/ui/freq_plot_ui.h"
#include "models/heston/ui/heston_convergence_form.h"
#include "models/heston/ui/heston_theory_ui.h"
#include "numeric/colour.h"
#include "numeric/errors.h"
#include "numeric/extended.h"
#include "numeric/fp_checks.h"
#include "numeric/random.h"
#include "platform/control_help.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "platform/window_state.h"
#include "plot/convergence_form.h"
#include "plot/export_ui.h"
#include "plot/progress_ui.h"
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

// What the track bars are, also the start of their hints, which add the value they stand for.
const QString rho_track_text = QStringLiteral(
    "correlation \u03c1 of the grid point shown, between \u22121 and 1: \u03c1 = \u03c1 from + "
    "position \u00b7 \u03c1 step of the last Monte Carlo (top = first); it correlates the "
    "price's shock B with the variance's \u03c1 B + \u221a(1 \u2212 \u03c1\u00b2) A");
const QString gamma_track_text = QStringLiteral(
    "volatility of volatility \u03b3 of the grid point shown, per \u221ayear: \u03b3 = "
    "\u03b3 from + position \u00b7 \u03b3 step of the last Monte Carlo (top = first); "
    "dV = \u03ba* (\u03b8* \u2212 V) dt + \u03b3 \u221aV dW\u2082");
} // namespace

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
    add_plot_export(*this, QStringLiteral("heston"), [this] { return numbers_table(); });
    theory_line();
    convergence.reset(create_form<THestonConvergenceForm>(*this));
    add_convergence_key(*this, [this] { convergence->open(); });
}

// What each control means, for its tooltip, the help page and the captions of saved pictures.
std::vector<ControlHelp> THestonForm::help_table() {
    const auto box = [](EditBox* control, const QString& name, const QString& text) {
        return ControlHelp(control, name, text);
    };
    // A track bar's caption value is the grid coordinate it stands for.
    const auto track = [this](TrackBar* control, const QString& name, const QString& text,
                              bool is_rho) {
        return ControlHelp(control, name, text, {}, [this, control, is_rho] {
            try {
                const HestonGrid g = shown_grid();
                return heston_coordinate_text(is_rho ? g.rho(control->position())
                                                     : g.gamma(control->position()));
            } catch (const Exception&) {
                return QString::number(control->position());
            }
        });
    };
    const auto button = [](PushButton* control, const QString& name, const QString& text) {
        return ControlHelp(control, name, text, {}, {}, false);
    };
    const ControlHelp line(CheckBox1, QStringLiteral("Line"),
                           QStringLiteral("draw the shown counts as an orange line through the "
                                          "bins instead of a histogram of light blue bars; the "
                                          "numbers stay the same"));
    const ControlHelp option(
        RadioGroup1, QStringLiteral("Option type"),
        QStringLiteral("the option that the labels and the theory line value at the strike K, "
                       "discounted by e^(\u2212r\u03c4)"),
        {QStringLiteral("Call: pays max(S \u2212 K, 0) at the term \u03c4"),
         QStringLiteral("Put: pays max(K \u2212 S, 0) at the term \u03c4")});
    return {
        box(rhofromedit, QStringLiteral("\u03c1 from"),
            QStringLiteral("first correlation \u03c1 of the grid, between \u22121 and 1: "
                           "the i-th is \u03c1 from + i \u00b7 \u03c1 step")),
        box(rhotoedit, QStringLiteral("\u03c1 to"),
            QStringLiteral("last correlation \u03c1 of the grid, between \u22121 and 1 (at "
                           "most 101 grid values)")),
        box(rhostepedit, QStringLiteral("\u03c1 step"),
            QStringLiteral("step between the grid's correlations, > 0: the i-th is \u03c1 from + "
                           "i \u00b7 \u03c1 step")),
        track(rhotrack, QStringLiteral("\u03c1"), rho_track_text, true),
        box(gammafromedit, QStringLiteral("\u03b3 from"),
            QStringLiteral("first volatility of volatility \u03b3 of the grid, per \u221ayear, "
                           "\u2265 0: the j-th is \u03b3 from + j \u00b7 \u03b3 step")),
        box(gammatoedit, QStringLiteral("\u03b3 to"),
            QStringLiteral("last volatility of volatility \u03b3 of the grid, per \u221ayear "
                           "(at most 101 grid values)")),
        box(gammastepedit, QStringLiteral("\u03b3 step"),
            QStringLiteral("step between the grid's volatilities of volatility, > 0: the j-th is "
                           "\u03b3 from + j \u00b7 \u03b3 step")),
        track(gammatrack, QStringLiteral("\u03b3"), gamma_track_text, false),
        box(V0edit, QStringLiteral("V\u2080"),
            QStringLiteral("initial variance V\u2080, per year (0.04 is a volatility of 20 %), "
                           "\u2265 0: the variance V starts at V\u2080")),
        box(S0edit, QStringLiteral("S\u2080"),
            QStringLiteral("initial share price S\u2080, > 0: every path starts at S\u2080")),
        box(redit, QStringLiteral("r"),
            QStringLiteral("risk-free rate r, per year, continuously compounded: "
                           "dS = r S dt + \u221aV S dW\u2081, and the payoff is discounted by "
                           "e^(\u2212r\u03c4)")),
        box(lambdaedit, QStringLiteral("\u03bb"),
            QStringLiteral("market price of volatility risk \u03bb, per year, \u03ba + \u03bb "
                           "\u2260 0: the variance reverts at \u03ba* = \u03ba + \u03bb to "
                           "\u03b8* = \u03ba\u03b8 / (\u03ba + \u03bb)")),
        box(kappaedit, QStringLiteral("\u03ba"),
            QStringLiteral("speed of mean reversion \u03ba of the variance, per year, > 0: "
                           "dV = \u03ba* (\u03b8* \u2212 V) dt + \u03b3 \u221aV dW\u2082, "
                           "\u03ba* = \u03ba + \u03bb")),
        box(thetaedit, QStringLiteral("\u03b8"),
            QStringLiteral("long-run variance \u03b8, per year, \u2265 0: the level V reverts "
                           "to, \u03b8* = \u03ba\u03b8 / (\u03ba + \u03bb) under the pricing "
                           "measure")),
        box(hedit, QStringLiteral("h"),
            QStringLiteral("Euler step h, years, > 0 (0.002740 is about a day): m = "
                           "trunc(\u03c4 / h) steps of S += r S h + \u221aV S \u221ah B, at "
                           "most 10001")),
        box(tauedit, QStringLiteral("\u03c4"),
            QStringLiteral("term \u03c4, years, \u2265 h: the paths run m h = trunc(\u03c4 / h) "
                           "h years and the payoff is discounted over \u03c4")),
        box(nedit, QStringLiteral("n"),
            QStringLiteral("number of runs n at every grid point, a whole number \u2265 0 (the "
                           "convergence chart needs 2): n paths of m steps each")),
        button(Button1, QStringLiteral("Monte Carlo"),
               QStringLiteral("simulate n runs at every grid point (\u03c1, \u03b3) and count "
                              "the final prices in each point's table")),
        button(Button3, QStringLiteral("Refresh"),
               QStringLiteral("draw again: a changed strike K takes effect")),
        button(Button2, QStringLiteral("Smooth"),
               QStringLiteral("smooth every histogram of the grid once: each bin becomes half "
                              "itself plus a quarter of each neighbour")),
        line,
        option,
        box(Kedit, QStringLiteral("K"),
            QStringLiteral("strike K of the option, > 0: a call pays max(S \u2212 K, 0) and a "
                           "put max(K \u2212 S, 0) at the term; read at every repaint")),
    };
}

THestonForm::~THestonForm() = default;

void THestonForm::FormCreate() {
    TAbstractForm::FormCreate();
    frame_top = TopPanel->height() + 10;
    frame_bottom = client_height() - 20;
    frame_left = 10;
    frame_right = client_width() - 20;
    view_top = 400; // counts per bin up the y axis
    view_bottom = -20;
    view_left = 40; // terminal share price along the x axis
    view_right = 140;
    zoom_x = true;
    zoom_y = true;
    tick_spacing = 40;
    set_control_help(*this, help_table());
    set_help_page(*this, QStringLiteral("heston.html"));

    // Every step repaints: the paint reads the strike and compares every other box with what
    // the last run read, so a new strike shows at once in the labels and the theory line, and
    // a box the sweep reads updates the semi-analytic value and marks the run's figures stale.
    const auto live = [this] { live_repaint(); };
    WindowState state;
    state.number(rhofromedit, QStringLiteral("rho_from"), NumberRange::between(-1, 1), live)
        .number(rhotoedit, QStringLiteral("rho_to"), NumberRange::between(-1, 1), live)
        .number(rhostepedit, QStringLiteral("rho_step"), NumberRange::positive(), live)
        .track_within(rhotrack, QStringLiteral("rho"), 0, grid_size - 1,
                      [this] { rhotrackChange(); })
        .number(gammafromedit, QStringLiteral("gamma_from"), NumberRange::at_least(0), live)
        .number(gammatoedit, QStringLiteral("gamma_to"), NumberRange::at_least(0), live)
        .number(gammastepedit, QStringLiteral("gamma_step"), NumberRange::positive(), live)
        .track_within(gammatrack, QStringLiteral("gamma"), 0, grid_size - 1,
                      [this] { gammatrackChange(); })
        .number(V0edit, QStringLiteral("v0"), NumberRange::at_least(0), live)
        .number(S0edit, QStringLiteral("s0"), NumberRange::positive(), live)
        .number(redit, QStringLiteral("r"), NumberRange::any(), live)
        .number(lambdaedit, QStringLiteral("lambda"), NumberRange::any(), live)
        .number(kappaedit, QStringLiteral("kappa"), NumberRange::positive(), live)
        .number(thetaedit, QStringLiteral("theta"), NumberRange::at_least(0), live)
        .number(hedit, QStringLiteral("h"), NumberRange::positive(), live)
        .number(tauedit, QStringLiteral("tau"), NumberRange::positive(), live)
        .number(nedit, QStringLiteral("n"), NumberRange::at_least(0), live)
        .check(CheckBox1, QStringLiteral("line"))
        .choice(RadioGroup1, QStringLiteral("option_type"))
        .number(Kedit, QStringLiteral("strike"), NumberRange::positive(), live)
        // The tables of the last sweep are made again from its seed, model, grid and bins (the
        // track bars' limits come with them, before their positions), then the window paints.
        .data(
            QStringLiteral("sweep"),
            {[this] { return save_sweep(); },
             [](const QJsonValue& v) { return v.isNull() ? QString() : heston_lesson_problem(v); },
             [this](const QJsonValue& v) { load_sweep(v); }})
        .after_load([this] {
            if (replay_pending) {
                replay_pending = false;
                replay_sweep();
            }
            live_repaint();
        });
    set_window_state(*this, std::move(state));
}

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
    return {rho_from,         rho_to,        rho_step, gamma_from, gamma_to, gamma_step,
            initial_variance, initial_price, rate,     lambda,     kappa,    theta,
            h_step,           tau,           runs};
}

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
    if (last_rho >= grid_size || last_gamma >= grid_size)
        refusal = "At most 101 grid points per axis";
    else if (h_step != 0 && std::trunc(static_cast<extended>(tau) / h_step) > max_steps)
        refusal = "At most 10001 steps per run";
    if (refusal != nullptr) {
        restore(before);
        throw GridRefused(refusal);
    }
    HestonGrid grid;
    grid.rho_from = rho_from;
    grid.rho_step = rho_step;
    grid.gamma_from = gamma_from;
    grid.gamma_step = gamma_step;
    grid.last_rho = static_cast<int>(std::max(last_rho, extended{-1}));
    grid.last_gamma = static_cast<int>(std::max(last_gamma, extended{-1}));

    // 3. The track bars stand in the middle of the new grid; no repaint follows.
    rhotrack->set_min(0);
    rhotrack->set_max(grid.last_rho);
    rhotrack->set_position(grid.last_rho / 2);
    gammatrack->set_min(0);
    gammatrack->set_max(grid.last_gamma);
    gammatrack->set_position(grid.last_gamma / 2);

    // 4. The tables: made once, with one bin per pixel column of the plot as it is now, and
    // only cleared by later runs.
    SweepTables tables;
    for (int j = 0; j <= grid.last_gamma; ++j)
        for (int i = 0; i <= grid.last_rho; ++i) {
            std::unique_ptr<Tfreq>& table = freq_grid[i][j];
            if (!table)
                table = std::make_unique<Tfreq>(view_left, view_right, pixel_width());
            else
                table->clear();
            tables.push_back(table.get());
        }
    cancel_note.clear();

    // 5. The runs, on worker threads behind the progress dialog. The sweep's first run starts
    // from the seed as it stands: the convergence chart and a lesson replay it from there.
    last_sweep.seed = random_seed();
    last_sweep.model = simulated_model();
    last_sweep.grid = grid;
    last_sweep.runs = runs;
    // Kept when the sweep stops at a fault: a replay then makes every run and meets it again.
    last_sweep.completed = std::max(runs, 0);
    last_sweep.bins = heston_table_bins(tables);
    last_sweep.smooths.clear();
    swept = true;
    last_sweep.completed = run_sweep(runs, tables).completed;
    cancel_note = cancel_text();

    // 6. Show the result.
    repaint_now();
}

SweepOutcome THestonForm::run_sweep(int runs_to_make, const SweepTables& tables) {
    HestonSweep sweep(last_sweep.model, last_sweep.grid, runs_to_make, tables);
    // Steps of the boxes meanwhile change only their texts: the sweep has its own copy of the
    // model and grid, and the repaint at the end shows the boxes as they then stand.
    struct Sweeping {
        bool& flag;
        explicit Sweeping(bool& f) : flag(f) { flag = true; }
        ~Sweeping() { flag = false; }
        Sweeping(const Sweeping&) = delete;
        Sweeping& operator=(const Sweeping&) = delete;
    } running(sweeping);
    HeldEvents held;
    if (sweep.prepare()) {
        sweep.start();
        run_with_progress(this, {QStringLiteral("Monte Carlo"), QStringLiteral("Run %1 of %2"),
                                 [&] { return static_cast<long long>(sweep.runs_done()); },
                                 [&] { return static_cast<long long>(sweep.runs()); },
                                 [&] { return sweep.finished(); }, [&] { sweep.cancel(); }});
    }
    return sweep.finish();
}

QString THestonForm::cancel_text() const {
    if (!last_sweep.cancelled())
        return {};
    return QStringLiteral("The sweep was cancelled after %1 of %2 runs.")
        .arg(last_sweep.completed)
        .arg(last_sweep.runs);
}

QJsonValue THestonForm::save_sweep() const {
    if (!swept)
        return QJsonValue(QJsonValue::Null);
    HestonLessonSweep lesson;
    lesson.read = {rho_from, rho_to,     rho_step,          gamma_from,
                   gamma_to, gamma_step, simulated_model(), runs};
    lesson.sweep = last_sweep;
    lesson.rho_max = rhotrack->max();
    lesson.gamma_max = gammatrack->max();
    return heston_lesson_json(lesson);
}

void THestonForm::load_sweep(const QJsonValue& value) {
    for (auto& column : freq_grid)
        for (std::unique_ptr<Tfreq>& table : column)
            table.reset();
    cancel_note.clear();
    stale.clear();
    replay_pending = false;
    int rho_max = 10; // the track bars' designed limits
    int gamma_max = 10;
    if (value.isNull()) {
        // As the window starts: no run read anything, and the labels show their names.
        swept = false;
        last_sweep = {};
        restore(Stored{});
        strike = 0;
        const QString names[] = {QStringLiteral("Label16"), QStringLiteral("Label17"),
                                 QStringLiteral("Label18"), QStringLiteral("Label19"),
                                 QStringLiteral("Label20"), QStringLiteral("Label21")};
        Label* labels[] = {Label16, Label17, Label18, Label19, Label20, Label21};
        for (int k = 0; k < 6; ++k)
            labels[k]->set_caption(names[k]);
        rhotrack->set_hint(rho_track_text);
        gammatrack->set_hint(gamma_track_text);
    } else {
        const HestonLessonSweep lesson = heston_lesson_from_json(value);
        const HestonLessonSweep::Read& r = lesson.read;
        restore({r.rho_from, r.rho_to, r.rho_step, r.gamma_from, r.gamma_to, r.gamma_step,
                 r.model.initial_variance, r.model.initial_price, r.model.rate, r.model.lambda,
                 r.model.kappa, r.model.theta, r.model.h_step, r.model.tau, r.runs});
        last_sweep = lesson.sweep;
        swept = true;
        replay_pending = true;
        rho_max = lesson.rho_max;
        gamma_max = lesson.gamma_max;
    }
    rhotrack->set_min(0);
    rhotrack->set_max(rho_max);
    gammatrack->set_min(0);
    gammatrack->set_max(gamma_max);
}

void THestonForm::replay_sweep() {
    // The tables, in the sweep's order, each with the bins it had.
    const HestonGrid& grid = last_sweep.grid;
    SweepTables tables;
    auto next_bins = last_sweep.bins.cbegin();
    const HestonSweepRecord::Bins* bins = nullptr;
    int left = 0; // tables still to make with `bins`
    for (int j = 0; j <= grid.last_gamma; ++j)
        for (int i = 0; i <= grid.last_rho; ++i) {
            if (left == 0) {
                bins = &*next_bins++;
                left = bins->tables;
            }
            --left;
            freq_grid[i][j] = std::make_unique<Tfreq>(bins->lo, bins->hi, bins->width);
            tables.push_back(freq_grid[i][j].get());
        }

    // The runs the tables held, drawn as the sweep drew them. A sweep that stopped at a fault
    // stops at the same one with the same counts; one cancelled now keeps what it has made.
    const std::uint32_t program_seed = random_seed();
    set_random_seed(last_sweep.seed);
    try {
        last_sweep.completed = run_sweep(last_sweep.completed, tables).completed;
    } catch (const Exception&) {
    }
    set_random_seed(program_seed);
    cancel_note = cancel_text();

    for (const HestonSweepRecord::Smooth& s : last_sweep.smooths)
        for (int pass = 0; pass < s.passes; ++pass)
            for (int j = 0; j <= std::min(s.last_gamma, grid.last_gamma); ++j)
                for (int i = 0; i <= std::min(s.last_rho, grid.last_rho); ++i)
                    freq_grid[i][j]->smooth(0.5);
}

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
    Tfreq* table = freq_grid[rhotrack->position()][gammatrack->position()].get();
    if (table == nullptr)
        return;
    if (CheckBox1->checked())
        draw_curve(*table, *this);
    else
        draw_histogram(*table, *this);
    int note_bottom = frame_top;
    if (!cancel_note.isEmpty())
        note_bottom += draw_note(frame_top, cancel_note);
    update_numbers(*table);
    show_theory(*table);
    // What the histogram and the labels are for, below the theory line where it is drawn.
    if (!stale.empty()) {
        const QRect line = theory_line().box();
        draw_note(line.isEmpty() ? note_bottom : std::max(note_bottom, line.bottom() + 2),
                  heston_stale_note(stale));
    }
}

int THestonForm::draw_note(int top, const QString& text) {
    Canvas& c = canvas();
    c.font.color = rgb(240, 160, 100);
    c.brush.color = 0;
    c.brush.style = BrushStyle::Solid;
    c.text_out(frame_left + 60, top, text);
    const QRect area(frame_left + 60, top, c.text_width(text), c.text_height(text));
    theory_line().keep_clear(area);
    return area.height();
}

HestonModel THestonForm::simulated_model() const {
    HestonModel m;
    m.initial_variance = initial_variance;
    m.initial_price = initial_price;
    m.rate = rate;
    m.lambda = lambda;
    m.kappa = kappa;
    m.theta = theta;
    m.h_step = h_step;
    m.tau = tau;
    return m;
}

std::vector<HestonChange> THestonForm::changes_since_run(HestonModel& typed) const {
    using Kind = HestonChange::Kind;
    struct Box {
        const EditBox* box;
        const char16_t* name;
        Kind kind;
        double was;
        double HestonModel::*field; // where a model box's number goes in `typed`
    };
    const Box boxes[] = {
        {rhofromedit, u"\u03c1 from", Kind::sweep, rho_from, nullptr},
        {rhotoedit, u"\u03c1 to", Kind::sweep, rho_to, nullptr},
        {rhostepedit, u"\u03c1 step", Kind::sweep, rho_step, nullptr},
        {gammafromedit, u"\u03b3 from", Kind::sweep, gamma_from, nullptr},
        {gammatoedit, u"\u03b3 to", Kind::sweep, gamma_to, nullptr},
        {gammastepedit, u"\u03b3 step", Kind::sweep, gamma_step, nullptr},
        {V0edit, u"V\u2080", Kind::model, initial_variance, &HestonModel::initial_variance},
        {S0edit, u"S\u2080", Kind::model, initial_price, &HestonModel::initial_price},
        {redit, u"r", Kind::model, rate, &HestonModel::rate},
        {lambdaedit, u"\u03bb", Kind::model, lambda, &HestonModel::lambda},
        {kappaedit, u"\u03ba", Kind::model, kappa, &HestonModel::kappa},
        {thetaedit, u"\u03b8", Kind::model, theta, &HestonModel::theta},
        {hedit, u"h", Kind::simulation, h_step, &HestonModel::h_step},
        {tauedit, u"\u03c4", Kind::model, tau, &HestonModel::tau},
        {nedit, u"n", Kind::sweep, static_cast<double>(runs), nullptr},
    };
    typed = simulated_model();
    std::vector<HestonChange> changes;
    for (const Box& b : boxes) {
        HestonChange c;
        c.name = QString::fromUtf16(b.name);
        c.kind = b.kind;
        c.was = b.was;
        try {
            // As "Monte Carlo" reads the box: n as a whole number.
            c.now = b.box == nedit ? str_to_int(b.box->text()) : str_to_float(b.box->text());
            if (c.now == c.was)
                continue;
            c.text = theory_number(c.now, 15);
            if (b.field != nullptr)
                typed.*b.field = c.now;
        } catch (const Exception&) {
            c.is_number = false;
            c.text = b.box->text();
        }
        changes.push_back(c);
    }
    return changes;
}

void THestonForm::show_theory(const Tfreq& table) {
    HestonTheoryInputs in;
    in.model = simulated_model();
    HestonModel typed;
    stale = changes_since_run(typed);
    in.changes = stale;
    if (!(typed == in.model))
        in.typed = typed;
    in.grid.rho_from = rho_from;
    in.grid.rho_step = rho_step;
    in.grid.gamma_from = gamma_from;
    in.grid.gamma_step = gamma_step;
    in.rho_index = rhotrack->position();
    in.gamma_index = gammatrack->position();
    in.strike = strike;
    in.call = RadioGroup1->item_index() == 0;
    theory_line().show(heston_theory_text(in, table));
    // The track bars' hints lead with the grid point they select, as the theory line names it,
    // then say what they are.
    const QString dot = QStringLiteral(" \u00b7 ");
    rhotrack->set_hint(QStringLiteral("\u03c1 = ") +
                       heston_coordinate_text(in.grid.rho(in.rho_index)) + dot + rho_track_text);
    gammatrack->set_hint(QStringLiteral("\u03b3 = ") +
                         heston_coordinate_text(in.grid.gamma(in.gamma_index)) + dot +
                         gamma_track_text);
}

HestonGrid THestonForm::shown_grid() const {
    HestonGrid g;
    if (swept) {
        g.rho_from = rho_from;
        g.rho_step = rho_step;
        g.gamma_from = gamma_from;
        g.gamma_step = gamma_step;
    } else {
        g.rho_from = str_to_float(rhofromedit->text());
        g.rho_step = str_to_float(rhostepedit->text());
        g.gamma_from = str_to_float(gammafromedit->text());
        g.gamma_step = str_to_float(gammastepedit->text());
    }
    g.last_rho = rhotrack->max();
    g.last_gamma = gammatrack->max();
    return g;
}

HestonPoint THestonForm::convergence_point() const {
    HestonPoint p;
    const int i = rhotrack->position();
    const int j = gammatrack->position();
    const HestonGrid grid = shown_grid();
    if (swept) {
        p.model.initial_variance = initial_variance;
        p.model.initial_price = initial_price;
        p.model.rate = rate;
        p.model.lambda = lambda;
        p.model.kappa = kappa;
        p.model.theta = theta;
        p.model.h_step = h_step;
        p.model.tau = tau;
        p.runs = runs;
        p.seed = last_sweep.seed;
        if (const Tfreq* t = freq_grid[i][j].get()) {
            // The table's bins; a cancelled sweep filled it with fewer runs than n.
            p.binned = true;
            p.lo = t->lo;
            p.hi = t->hi;
            p.bin_width = t->bin_width;
            p.runs = std::min(runs, t->total);
        }
    } else {
        // As "Monte Carlo" would read them now, from the seed it would start from.
        p.model.initial_variance = str_to_float(V0edit->text());
        p.model.initial_price = str_to_float(S0edit->text());
        p.model.rate = str_to_float(redit->text());
        p.model.lambda = str_to_float(lambdaedit->text());
        p.model.kappa = str_to_float(kappaedit->text());
        p.model.theta = str_to_float(thetaedit->text());
        p.model.h_step = str_to_float(hedit->text());
        p.model.tau = str_to_float(tauedit->text());
        p.runs = str_to_int(nedit->text());
        p.seed = random_seed();
    }
    p.rho = grid.rho(i);
    p.gamma = grid.gamma(j);
    p.strike = str_to_float(Kedit->text());
    p.type = RadioGroup1->item_index() == 0 ? HestonOption::call : HestonOption::put;
    return p;
}

void THestonForm::update_numbers(Tfreq& table) {
    table.calc_moments();
    strike = str_to_float(Kedit->text());
    // Fixed point, 7 significant digits, 5 decimals.
    const auto number = [](double value) { return float_to_fixed(value, 7, 5); };
    Label16->set_caption(QStringLiteral("Mean = ") + number(table.mean));
    Label17->set_caption(QStringLiteral("Standard dev = ") +
                         number(static_cast<double>(checked_sqrt(table.variance))));
    Label18->set_caption(QStringLiteral("Skew = ") + number(table.skew));
    Label19->set_caption(QStringLiteral("Kurtosis = ") + number(table.kurtosis));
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
    grid.last_rho = static_cast<int>(
        std::clamp(grid_last(rho_from, rho_to, rho_step), extended{-1}, extended{grid_size - 1}));
    grid.last_gamma = static_cast<int>(std::clamp(grid_last(gamma_from, gamma_to, gamma_step),
                                                  extended{-1}, extended{grid_size - 1}));
    bool any = false;
    for (int j = 0; j <= grid.last_gamma; ++j)
        for (int i = 0; i <= grid.last_rho; ++i)
            any = any || freq_grid[i][j] != nullptr;
    if (!any)
        throw Exception("There are no numbers to save: press \"Monte Carlo\" first");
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
    if (swept)
        last_sweep.add_smooth(ni, nj);
    repaint_now();
}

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
void THestonForm::live_repaint() {
    if (!sweeping)
        repaint_now();
}
