/*
 * The finite-difference window: its boxes and radio groups describe one evaluation, and each paint
 * reads them, solves the grid and draws it. Most clicks only ask for a repaint, and FormPaint does
 * the rest: it records the inputs in the session, draws the axes, lets refresh_screen draw nodes
 * as the solver delivers them, and then tells the convergence window. The session is the state
 * shared with that window and with the exported table, so inputs are recorded while typing as well
 * as at each paint.
 */
#include "models/fdm/ui/fdm_form.h"
#include "models/fdm/model/fdm_session.h"

#include "models/fdm/model/fdm_monte_carlo.h"
#include "models/fdm/ui/fdm_convergence_form.h"
#include "models/fdm/ui/fdm_theory_ui.h"

#include "numeric/colour.h"
#include "numeric/errors.h"
#include "platform/control_help.h"
#include "platform/controls.h"
#include "platform/convert.h"
#include "platform/help_browser.h"
#include "platform/window_state.h"
#include "plot/export_ui.h"
#include "plot/theory_line.h"

#include <limits>
#include <optional>

TFDMform* FDMform = nullptr;

namespace {
// These numbers are positions in the radio groups built in the constructor. Reordering the items
// there without changing them here would select another quantity or method.
enum Display { OptionPrice = 0, Delta = 1, Gamma = 2 };
enum MethodItem { explicit_method = 0, implicit_method = 1, monte_carlo_method = 2 };
// Shared by read_parameters, which picks the payoff, and RadioGroup2Click, which shows the K2 box
// for this item alone.
constexpr int range_binary_item = 3;
const int exercise_colour = rgb(255, 64, 64); // red
const int boundary_colour = rgb(255, 160, 0); // orange
constexpr double inf = std::numeric_limits<double>::infinity();
} // namespace

// Builds the controls with a complete set of defaults, connects the handlers once the controls
// they touch exist, and finally records the defaults in the session. The session is held by the
// form and passed on to the convergence window.
TFDMform::TFDMform(FdmSession& session)
    : TAbstractForm(QStringLiteral("FDMform"), 854, 625), session(session) {
    set_position(758, 376);
    TopPanel = new Panel(client(), 0, 0, client_width(), 89, QStringLiteral("TopPanel"));
    align_top(TopPanel);
    QWidget* p = TopPanel;

    Label1 = new Label(p, 8, 8, QStringLiteral("Term"));
    Edit1 = new EditBox(p, 40, 8, 57, QStringLiteral("0.25"));
    Label2 = new Label(p, 8, 32, QStringLiteral("dt"));
    Edit8 = new EditBox(p, 40, 32, 57, QStringLiteral("0.025"));
    Label5 = new Label(p, 104, 8, QStringLiteral("S_0"));
    Edit4 = new EditBox(p, 128, 8, 49, QStringLiteral("100"));
    Label3 = new Label(p, 104, 32, QStringLiteral("dS"));
    Edit2 = new EditBox(p, 120, 32, 57, QStringLiteral("5"));
    Label7 = new Label(p, 104, 56, QStringLiteral("i"));
    Edit6 = new EditBox(p, 120, 56, 57, QStringLiteral("0.05"));
    Label4 = new Label(p, 184, 8, QStringLiteral("σ"));
    Edit3 = new EditBox(p, 192, 8, 41, QStringLiteral("0.2"));
    // Matches the default rate, ln(1.05) = 0.04879. Only Button1Click rewrites it, so after typing
    // another i it shows the old r until Refresh.
    Label8 = new Label(p, 184, 64, QStringLiteral("r = 0.04879"));
    Button1 = new PushButton(p, 24, 56, 75, 25, QStringLiteral("Refresh"));
    // Widened (and the controls to its right moved along) so that every item fits its caption in
    // the interface face.
    RadioGroup4 = new RadioGroup(p, 248, 0, 146, 89, QStringLiteral("Valuation method"),
                                 {QStringLiteral("Explicit finite difference"),
                                  QStringLiteral("Implicit finite difference"),
                                  QStringLiteral("Monte carlo")},
                                 explicit_method);
    // theta beside the method group, under sigma; shown for the implicit method only.
    Label10 = new Label(p, 184, 32, QStringLiteral("θ"));
    Edit9 = new EditBox(p, 192, 32, 41, QStringLiteral("1"));
    RadioGroup1 = new RadioGroup(
        p, 401, 0, 93, 89, QStringLiteral("Display"),
        {QStringLiteral("Option price"), QStringLiteral("Delta"), QStringLiteral("Gamma")}, 0);
    RadioGroup2 =
        new RadioGroup(p, 501, 0, 121, 89, QStringLiteral("Option type"),
                       {QStringLiteral("Call"), QStringLiteral("Put"),
                        QStringLiteral("Binary [K, infinity]"), QStringLiteral("Binary [K, L]")},
                       0);
    Label6 = new Label(p, 629, 8, QStringLiteral("K"));
    Edit5 = new EditBox(p, 645, 8, 57, QStringLiteral("100"));
    Label9 = new Label(p, 629, 32, QStringLiteral("K2"));
    Edit7 = new EditBox(p, 645, 32, 57, QStringLiteral("101"));
    // The window opens on "Call", which has no upper strike; RadioGroup2Click brings the pair back
    // for the range binary.
    Label9->hide();
    Edit7->hide();
    // Under the strikes: the runs box for Monte Carlo, the American check box for the grids.
    Label11 = new Label(p, 629, 56, QStringLiteral("runs"));
    Edit10 = new EditBox(p, 657, 56, 57, QStringLiteral("10000"));
    // Lies in the same place as the runs box; show_method_controls makes sure that only one of the
    // two is visible.
    CheckBox1 = new CheckBox(p, 629, 58, QStringLiteral("American"), 85);
    RadioGroup3 = new RadioGroup(
        p, 720, 0, 121, 81, QStringLiteral("Scroll type"),
        {QStringLiteral("Both axes"), QStringLiteral("x - axis"), QStringLiteral("y - axis")}, 0);

    Button1->OnClick = [this] { Button1Click(); };
    RadioGroup1->OnClick = [this] { RadioGroup1Click(); };
    RadioGroup2->OnClick = [this] { RadioGroup2Click(); };
    RadioGroup4->OnClick = [this] { RadioGroup4Click(); };
    CheckBox1->OnClick = [this] { CheckBox1Click(); };
    // Needs both radio groups and the check box, so it follows their creation. It brings the
    // method-dependent controls into line with the initial choice.
    show_method_controls();
    // The table is asked for when an export happens, so it holds the grid as it is then and not as
    // it was at construction.
    add_plot_export(*this, QStringLiteral("finite_difference"), [this] { return numbers_table(); });
    RadioGroup3->OnClick = [this] { RadioGroup3Click(); };
    theory_line();
    // Passed as a callback so that the convergence window is built when first asked for, not
    // together with this one.
    add_convergence_key(*this, [this] { convergence_form().open(); });
    // The session follows the boxes as they are typed in, and again at every paint.
    for (EditBox* box : {Edit1, Edit8, Edit4, Edit2, Edit6, Edit3, Edit5, Edit7, Edit9, Edit10})
        box->OnChange = [this] { record_inputs(); };
    // Gives the session valid inputs before the first paint or keystroke.
    record_inputs();
}

TFDMform::~TFDMform() = default;

// What each control means, for its tooltip, its accessible description and the captions of saved
// pictures.
std::vector<ControlHelp> TFDMform::help_table() {
    const QString half_sigma2_S2 = QStringLiteral("\u00bd\u03c3\u00b2S\u00b2");
    std::vector<ControlHelp> table;
    // Most controls are model parameters without item texts, hence the defaults. Refresh passes
    // false because it is an action and has no value to list.
    auto add = [&](QWidget* control, const QString& name, const QString& text,
                   const QStringList& items = {}, bool parameter = true) {
        table.emplace_back(control, name, text, items, nullptr, parameter);
    };
    add(Edit1, QStringLiteral("Term"),
        QStringLiteral("term T of the option, years, > 0: the grid has N = T / dt steps, rounded "
                       "(at most 100), and ends at N\u00b7dt"));
    add(Edit8, QStringLiteral("dt"),
        QStringLiteral("time step dt, years, > 0 with T / dt \u2264 100: the explicit scheme is "
                       "stable only for dt \u2264 dS\u00b2 / (\u03c3\u00b2 S\u00b2)"));
    add(Edit4, QStringLiteral("S_0"),
        QStringLiteral("share price S0 today, > 0: the middle of the grid, S_j = S0 + j\u00b7dS"));
    add(Edit2, QStringLiteral("dS"),
        QStringLiteral("share price step dS, > 0: the grid's prices S_j = S0 + j\u00b7dS"));
    add(Edit6, QStringLiteral("i"),
        QStringLiteral("riskless rate i per year, annually compounded, > \u22121: the grid "
                       "discounts at r = ln(1 + i)"));
    add(Edit3, QStringLiteral("\u03c3"),
        QStringLiteral("volatility \u03c3 per year, e.g. 0.2: ") + half_sigma2_S2 +
            QStringLiteral(" \u2202\u00b2V/\u2202S\u00b2 in the Black\u2013Scholes equation"));
    add(Button1, QStringLiteral("Refresh"),
        QStringLiteral("Shows r = ln(1 + i) and redraws the grid with the boxes as they stand"), {},
        false);
    add(RadioGroup4, QStringLiteral("Valuation method"),
        QStringLiteral("How the grid's values are found"),
        {QStringLiteral("each node from three nodes one step later: V = (") + half_sigma2_S2 +
             QStringLiteral(" G + V(k+1)/dt + rSD) / (1/dt + r)"),
         QStringLiteral("the \u03b8-scheme: one tridiagonal system a step, stable for "
                        "\u03b8 \u2265 0.5 whatever dt"),
         QStringLiteral("the discounted mean payoff over the runs samples of the lognormal "
                        "share price, with its standard error")});
    add(Edit9, QStringLiteral("\u03b8"),
        QStringLiteral("weight \u03b8 of the unknown earlier time step, 0 to 1: 1 fully "
                       "implicit, 0.5 Crank\u2013Nicolson, 0 the explicit scheme"));
    add(Edit10, QStringLiteral("runs"),
        QStringLiteral("Monte Carlo samples per time column, 2 to 100000: the standard error "
                       "falls like 1 / \u221aruns"));
    add(CheckBox1, QStringLiteral("American"),
        QStringLiteral("exercise at any node: V = max(hold, payoff) before expiry; valued for "
                       "calls and puts only, on a grid (exercising a binary early would pay at "
                       "the first touch of its strike, a different option)"));
    add(RadioGroup1, QStringLiteral("Display"),
        QStringLiteral("What the node labels show (the expiry column has no delta or gamma)"),
        {QStringLiteral("the option value V at the node"),
         QStringLiteral("delta D = (V(S + dS) \u2212 V(S \u2212 dS)) / (2 dS), from the next "
                        "time step"),
         QStringLiteral("gamma G = (V(S + dS) \u2212 2V(S) + V(S \u2212 dS)) / dS\u00b2, from "
                        "the next time step")});
    add(RadioGroup2, QStringLiteral("Option type"), QStringLiteral("The payoff at expiry"),
        {QStringLiteral("max(S \u2212 K, 0)"), QStringLiteral("max(K \u2212 S, 0)"),
         QStringLiteral("1 if S \u2265 K, else 0"),
         QStringLiteral("1 if K \u2264 S \u2264 K2, else 0")});
    add(Edit5, QStringLiteral("K"),
        QStringLiteral("strike K, in the share's currency: where the payoff kinks or jumps"));
    add(Edit7, QStringLiteral("K2"),
        QStringLiteral("upper strike L of \"Binary [K, L]\", \u2265 K: it pays 1 for K \u2264 S "
                       "\u2264 L at expiry"));
    add(RadioGroup3, QStringLiteral("Scroll type"),
        QStringLiteral("Which axes the mouse wheel zooms (the view, not the model)"),
        {QStringLiteral("time and share price"), QStringLiteral("time only"),
         QStringLiteral("share price only")});
    return table;
}

// Replaces the plot window's own creation settings: time from -0.1 to 3.5 years across, share
// price from 170 down to 50, below the panel. Labels keep the default text height.
void TFDMform::FormCreate() {
    // The frame is in pixels of the client area and begins under the panel; the view set below is
    // in years and share price.
    frame_top = TopPanel->height();
    frame_bottom = client_height();
    frame_left = 0;
    frame_right = client_width();
    view_top = 170;
    view_bottom = 50;
    view_left = -0.1;
    view_right = 3.5;
    zoom_x = true;
    zoom_y = true;
    tick_spacing = 40;
    fit_view_when_first_shown(); // the default grid fills the plot when the window opens
    set_control_help(*this, help_table());
    set_help_page(*this, QStringLiteral("finite_difference.html"));
    set_window_state(*this, state_table());
}

// Every control a user sets, under the key a lesson stores it by. A step of a number box, and a
// load, do what "Refresh" does: r = ln(1 + i) is shown again and the grid solved and drawn afresh.
// The grid's own limit (at most 100 time steps) refuses a dt or T that would need more.
WindowState TFDMform::state_table() {
    // Goes through Button1Click and not straight to a repaint, so that the caption showing r
    // follows a stepped or loaded rate.
    const auto refresh = [this] { Button1Click(); };
    WindowState state;
    // The ranges follow the model: i stays above -1 so that ln(1 + i) exists, theta keeps to the 0
    // to 1 that solve_theta accepts, and runs uses the Monte Carlo limits. The strings are storage
    // keys, so renaming one breaks the match with states already saved.
    state.number(Edit1, QStringLiteral("T"), NumberRange::positive(), refresh)
        .number(Edit8, QStringLiteral("dt"), NumberRange::positive(), refresh)
        .number(Edit4, QStringLiteral("S0"), NumberRange::positive(), refresh)
        .number(Edit2, QStringLiteral("dS"), NumberRange::positive(), refresh)
        .number(Edit6, QStringLiteral("i"), NumberRange{-1, inf, true, false}, refresh)
        .number(Edit3, QStringLiteral("sigma"), NumberRange::at_least(0), refresh)
        .choice(RadioGroup4, QStringLiteral("method"))
        .number(Edit9, QStringLiteral("theta"), NumberRange::between(0, 1), refresh)
        .number(Edit10, QStringLiteral("runs"), NumberRange::between(fdm_min_runs, fdm_max_runs),
                refresh)
        .check(CheckBox1, QStringLiteral("american"))
        .choice(RadioGroup1, QStringLiteral("display"))
        .choice(RadioGroup2, QStringLiteral("option_type"))
        .number(Edit5, QStringLiteral("K"), NumberRange::at_least(0), refresh)
        .number(Edit7, QStringLiteral("L"), NumberRange::at_least(0), refresh)
        .choice(RadioGroup3, QStringLiteral("scroll_type"))
        .after_load(refresh);
    return state;
}

// Creates the window on the first call and returns the same one afterwards. The source is set
// once, at creation, so that the new window knows which form it follows.
TFdmConvergenceForm& TFDMform::convergence_form() {
    if (!convergence_) {
        convergence_.reset(create_form<TFdmConvergenceForm>(session));
        convergence_->set_source(*this);
    }
    return *convergence_;
}

// The order matters: inputs are recorded before anything can fail, the theory line is begun before
// it is filled, and the axes are drawn first so that the nodes lie over them.
void TFDMform::FormPaint() {
    record_inputs();
    theory_line().begin();
    draw_standard_axes();
    // The convergence window follows every repaint, also one stopped by a bad box (it then says
    // why it cannot compute).
    try {
        refresh_screen();
    } catch (...) {
        if (convergence_)
            convergence_->source_changed();
        // Passed on after the convergence window has been told, so that whoever called the paint
        // still learns of the error.
        throw;
    }
    // A convergence window that has not been opened yet is not created here; it reads the session
    // when it is.
    if (convergence_)
        convergence_->source_changed();
}

// Runs at each keystroke, when a box may hold half a number. The parse error is therefore kept in
// the session as text and not thrown at the user while typing.
void TFDMform::record_inputs() {
    try {
        session.set_inputs(read_parameters());
    } catch (const std::exception& e) {
        session.set_inputs_error(e.what());
    }
}

// Throws when a box it reads holds no number. Theta and runs are read only for their own method,
// and otherwise keep the defaults of FdmParameters, so a bad entry in either hidden box does not
// stop the other methods.
FdmParameters TFDMform::read_parameters() const {
    FdmParameters p;
    p.T = str_to_float(Edit1->text());
    p.dt = str_to_float(Edit8->text());
    p.S0 = str_to_float(Edit4->text());
    p.dS = str_to_float(Edit2->text());
    p.i = str_to_float(Edit6->text());
    p.sigma = str_to_float(Edit3->text());
    p.K = str_to_float(Edit5->text());
    p.L = str_to_float(Edit7->text());
    switch (RadioGroup2->item_index()) {
    case 1:
        p.type = FdmOptionType::Put;
        break;
    case 2:
        p.type = FdmOptionType::BinaryAbove;
        break;
    case range_binary_item:
        p.type = FdmOptionType::BinaryRange;
        break;
    // Covers "Call" and also a group with nothing selected.
    default:
        p.type = FdmOptionType::Call;
    }
    switch (RadioGroup4->item_index()) {
    case implicit_method:
        p.method = FdmMethod::Implicit;
        p.theta = str_to_float(Edit9->text());
        break;
    case monte_carlo_method:
        p.method = FdmMethod::MonteCarlo;
        p.runs = str_to_int(Edit10->text());
        break;
    default:
        p.method = FdmMethod::Explicit;
    }
    // The box can stay ticked while it is disabled or hidden. Asking american_offered as well
    // ignores the tick for binaries and Monte Carlo, yet keeps it for when the user returns to a
    // call or put.
    p.american = CheckBox1->checked() && american_offered();
    return p;
}

// States the rule of check_american in terms of the controls: items 0 and 1 are call and put. The
// two must agree, or the window would offer a combination the solver refuses.
bool TFDMform::american_offered() const {
    const int type = RadioGroup2->item_index();
    return RadioGroup4->item_index() != monte_carlo_method && (type == 0 || type == 1);
}

// Depends on the method and, through american_offered, on the option type, so the handlers of both
// groups call it.
void TFDMform::show_method_controls() {
    const int method = RadioGroup4->item_index();
    Label10->setVisible(method == implicit_method);
    Edit9->setVisible(method == implicit_method);
    Label11->setVisible(method == monte_carlo_method);
    Edit10->setVisible(method == monte_carlo_method);
    CheckBox1->setVisible(method != monte_carlo_method);
    // For a binary on a grid the box stays visible but greyed, which shows that the choice exists
    // and does not apply.
    CheckBox1->setEnabled(american_offered());
}

// Solves and draws in one pass: a node is drawn as the solver delivers it, so a floating-point
// fault part way leaves the nodes up to that point on the screen and skips the theory line.
void TFDMform::refresh_screen() {
    // Done before read_parameters, which may throw, so that it takes effect for a bad box too.
    session.forget_applied();
    const FdmParameters p = read_parameters();
    const int display = RadioGroup1->item_index();
    // Column k = 0 has the single node j = 0, today's value at S0. This stays empty when the step
    // count is negative and no node is visited.
    std::optional<FdmNode> root;
    session.solve(p, [&](const FdmNode& node) {
        draw_node(node, display);
        if (node.k == 0)
            root = node;
    });
    // Drawn after the nodes so that the boundary lies over their boxes.
    if (p.american)
        draw_boundary();

    FdmTheoryExtras extras;
    // Solves the same grid again without exercise, only for its value at S0, so that the theory
    // line can set the two side by side. It calls solve_grid directly, so the session keeps the
    // American grid for the boundary and the table.
    if (p.american) {
        FdmParameters european = p;
        european.american = false;
        solve_grid(european, [&](const FdmNode& node) {
            if (node.k == 0)
                extras.european_root = node;
        });
    }
    if (p.method == FdmMethod::MonteCarlo)
        extras.monte_carlo = monte_carlo_root(p);
    theory_line().show(fdm_theory_text(p, display, root, extras));
}

// A yellow box at the node (red where exercising beats holding) and, from its centre column,
// the chosen quantity with 2 decimals in black on white. The expiry column has no delta or
// gamma: its boxes stay unlabelled in those modes.
void TFDMform::draw_node(const FdmNode& node, int display) {
    if (node.exercised)
        drawbox(exercise_colour, exercise_colour, node.t, node.S, 2);
    else
        drawbox(rgb(255, 255, 0), rgb(0, 0, 0), node.t, node.S, 2);
    double shown = node.value;
    if (display == Delta || display == Gamma) {
        if (!node.has_greeks)
            return;
        shown = display == Delta ? node.delta : node.gamma;
    }
    draw_label(node.t, node.S, shown);
}

// Joins the boundary points of neighbouring columns; a column where the shown nodes are all
// exercised or all held breaks the line.
void TFDMform::draw_boundary() {
    // Each column can have a boundary point at either of two edges, and each edge is joined
    // separately. The loop covers the full capacity and not just N, so columns beyond the grid
    // must report nothing found; with N = 10 the last possible segment joins columns 9 and 10.
    const ExerciseBoundary& boundary = session.boundary();
    for (int k = 0; k < fdm_max_steps; ++k)
        for (int edge = 0; edge < 2; ++edge) {
            const ExerciseBoundary::Column& a = boundary.column(k);
            const ExerciseBoundary::Column& b = boundary.column(k + 1);
            if (a.found[edge] && b.found[edge])
                drawline(boundary_colour, 2, a.t, a.S[edge], b.t, b.S[edge]);
        }
}

// Taken from the session's grid, without solving again.
CsvTable TFDMform::numbers_table() const {
    return session.grid_table();
}

void TFDMform::draw_label(double x, double y, double value) {
    number_box(rgb(255, 255, 255), false, x, y, value, 0, false, true, 2);
}

// Reads the rate first, so text that is no number throws before the caption or the plot changes. A
// rate of -1 or below shows r as 0, the value continuous_rate gives where no logarithm exists.
void TFDMform::Button1Click() {
    const double i = str_to_float(Edit6->text());
    Label8->set_caption(QStringLiteral("r = ") + float_to_fixed(continuous_rate(i), 6, 5));
    repaint_now();
}

// The paint does the solving, so even a change of displayed quantity evaluates the grid again.
void TFDMform::RadioGroup1Click() {
    repaint_now();
}

// The option type also decides whether American exercise is offered, so the method controls are
// updated here too, before the repaint reads them.
void TFDMform::RadioGroup2Click() {
    const bool range = RadioGroup2->item_index() == range_binary_item;
    Label9->setVisible(range);
    Edit7->setVisible(range);
    show_method_controls();
    repaint_now();
}

void TFDMform::RadioGroup4Click() {
    show_method_controls();
    repaint_now();
}

// Needs no state of its own: read_parameters looks at the box during the repaint.
void TFDMform::CheckBox1Click() {
    repaint_now();
}

// Changes only how the wheel zooms, so the grid is neither solved nor drawn again. The item's
// position is passed on as the scroll type, which ties the order of the items to set_scroll_type.
void TFDMform::RadioGroup3Click() {
    set_scroll_type(RadioGroup3->item_index());
}
