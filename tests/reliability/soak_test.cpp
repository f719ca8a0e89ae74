// A soak test: rounds of random but valid user actions across every model window (buttons,
// modes, parameter edits from tables of sensible values, wheel, drag, resize), drawn from a
// fixed-seed generator of the test's own so that the program's random source is used only by
// the program. No error may reach the error box, no label may show a non-finite value, and the
// resident memory may not grow after the first round.

#include "all_windows.h"

#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"
#include "models/brownian/ui/brownian_form.h"
#include "models/fdm/ui/fdm_form.h"
#include "models/heston/ui/heston_form.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "models/portfolio/ui/correlation_form.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "platform/controls.h"
#include "shell/start_form.h"
#include "test_support.h"

#include <QAction>
#include <QCoreApplication>

#if defined(__GLIBC__) || defined(__linux__)
#include <malloc.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

namespace {

using Errors = std::vector<std::string>;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro, Clang through __has_feature. The latter is tested
// in a nested #if because a preprocessor that lacks __has_feature could not parse a condition that
// calls it.
constexpr bool address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
#else
constexpr bool address_sanitizer = false;
#endif

// Resident set size in MiB, from the second field of /proc/self/statm (pages), and freed heap
// memory handed back to the system first so that what is left is in use. Where glibc and
// /proc are missing the figure is not taken (0) and the script still runs.
#if defined(__GLIBC__)
constexpr bool measures_memory = true;
// The first field, the total size, is read only to get to the second. 25600 resident pages of 4096
// bytes, for example, come to 100 MiB. If the file cannot be opened, both counts stay 0 and so
// does the result.
double resident_mib() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}
// The argument 0 asks malloc to keep no spare room at the top of the heap. Called before each
// round's reading; the peak readings within a round are taken without it and so include freed
// memory the heap still holds.
void release_free_heap() {
    malloc_trim(0);
}
#else
// With this false the script and its error checks still run, the printed figures are 0 and the
// comparison of rounds at the end is skipped.
constexpr bool measures_memory = false;
double resident_mib() {
    return 0;
}
void release_free_heap() {}
#endif

// One entry of the script's table. The name is printed when a check fails after the action; it is
// a bare pointer, so it has to be a string literal or something else that outlives the table.
struct Action {
    const char* name;
    std::function<void()> run;
};

// Holds the generator, the helpers that draw from it and the builder of the action table. The
// members are protected rather than private because TEST_F derives a class from the fixture, and
// the test body runs in that class.
class Soak : public AllWindows {
  protected:
    static constexpr unsigned script_seed = 20261215;
    // The single source of chance for both the choice of actions and the values inside them. The
    // test seeds it again at the start of each round.
    std::mt19937 rng{script_seed};

    // Draws an index from 0 to n - 1. n must be at least 1, since the distribution needs its lower
    // bound not to exceed its upper one. pick(2) serves as a coin toss.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // Both ends can be drawn, and low must not exceed high.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    // The list must not be empty. The result refers into the list, so when a braced list is passed
    // it is good only until the end of the calling expression; use it there or copy it.
    template <class T> const T& one_of(const std::vector<T>& values) {
        return values[pick(static_cast<int>(values.size()))];
    }
    void type(EditBox* edit, const std::vector<QString>& values) { edit->setText(one_of(values)); }

    // A point of the plotting surface below the window's top panel.
    QPoint somewhere(Form& form, int panel) {
        // Braces evaluate their parts from left to right, so x is drawn before y. The max keeps
        // the range valid when the window is no taller than the panel: with panel 120 and height
        // 100 the bounds are 120 and 120 instead of 120 and 99.
        return {between(0, form.client_width() - 1),
                between(panel, std::max(panel, form.client_height() - 1))};
    }

    // Wheel, drag and resize of a plot window. The zoom and the pan are steered back towards
    // the first view when they have wandered, so that a long run stays within sensible views.
    void add_view_actions(std::vector<Action>& actions, TAbstractForm* form, int panel) {
        // The lambdas outlive this call and are copied into std::function, so the counters live on
        // the heap, where each copy sees the same value. They are not reset between rounds,
        // because the windows keep their views too.
        auto zoom = std::make_shared<int>(0);
        auto pan = std::make_shared<QPoint>(0, 0);
        actions.push_back({"wheel", [=, this] {
                               int notch = pick(2) ? 120 : -120;
                               // Keeps the count between -4 and 4: at 4 a drawn +120 is replaced
                               // by -120 and the count falls to 3.
                               if (std::abs(*zoom) >= 4)
                                   notch = *zoom > 0 ? -120 : 120;
                               *zoom += notch / 120;
                               send_wheel(*form, somewhere(*form, panel), notch);
                           }});
        actions.push_back({"drag", [=, this] {
                               QPoint d(between(-80, 80), between(-80, 80));
                               // Each axis is turned round on its own when the sum of drags would
                               // pass 300 pixels: at 280 a step of 50 would give 330, so it
                               // becomes -50 and the sum 230. As a step is at most 80, the
                               // reversed one cannot pass the opposite limit.
                               if (std::abs(pan->x() + d.x()) > 300)
                                   d.setX(-d.x());
                               if (std::abs(pan->y() + d.y()) > 300)
                                   d.setY(-d.y());
                               *pan += d;
                               // The drag starts midway across the window and midway between the
                               // panel and the lower edge, so that it begins on the plot and not
                               // on the controls.
                               const QPoint from(form->client_width() / 2,
                                                 (form->client_height() + panel) / 2);
                               send_drag(*form, from, from + d);
                           }});
        actions.push_back({"resize", [=, this] {
                               form->set_client_size(between(500, 1300), between(400, 800));
                           }});
    }

    std::vector<Action> actions();
};

// Builds the table the test draws from, each entry being equally likely. Guards sit inside the
// lambdas because they depend on what earlier actions left behind. Adding, removing or moving an
// entry changes the script that the seed produces.
std::vector<Action> Soak::actions() {
    std::vector<Action> a;

    // The forms must exist before this point. The lambdas below may capture by reference only
    // because br and its like are references to forms that outlive the table; an ordinary local
    // variable captured that way would dangle once this function returns.
    TBrownianForm& br = *BrownianForm;
    a.push_back({"brownian refresh", [&] { br.Button1->press(); }});
    // The box is read when the action runs: 0.125 still allows a press, anything smaller does not,
    // which keeps repeated picks from driving the value towards zero. The next action bounds it
    // from above in the same way, at 2.
    a.push_back({"brownian halve", [&] {
                     if (br.Edit1->text().toDouble() >= 0.125)
                         br.Button2->press();
                 }});
    a.push_back({"brownian double", [&] {
                     if (br.Edit1->text().toDouble() <= 2)
                         br.Button3->press();
                 }});
    a.push_back({"brownian kind", [&] { br.RadioGroup1->click_item(pick(2)); }});
    a.push_back({"brownian geometric", [&] {
                     br.CheckBox1->set_checked(!br.CheckBox1->checked());
                     br.repaint_now();
                 }});
    a.push_back({"brownian edits", [&] {
                     type(br.Edit1, {"0.25", "0.5", "1"});
                     type(br.Edit2, {"0.5", "1", "2"});
                     type(br.Edit3, {"-0.1", "0", "0.1"});
                     type(br.Edit4, {"5", "10", "20"});
                     br.Button1->press();
                 }});
    // The panel's height is copied into the actions here, so a later change of height would not
    // reach them.
    add_view_actions(a, &br, br.TopPanel->height());

    TInterestRateForm& ir = *InterestRateForm;
    a.push_back({"interest simulation", [&] {
                     // The count is checked before the new simulation starts, so that a long run
                     // does not pile up ever more paths to store and draw.
                     if (ir.sim_count() >= 1500)
                         ir.Button7->press();
                     ir.Button1->press();
                 }});
    a.push_back({"interest multiple", [&] {
                     if (ir.sim_count() >= 1500)
                         ir.Clear1->trigger();
                     type(ir.Edit4, {"5", "20", "50"});
                     ir.Button2->press();
                 }});
    a.push_back({"interest clear", [&] {
                     if (pick(2))
                         ir.Button7->press();
                     else
                         ir.Clear1->trigger();
                 }});
    a.push_back({"interest model", [&] { ir.RadioGroup1->click_item(pick(5)); }});
    a.push_back({"interest price form", [&] { ir.RadioGroup2->click_item(pick(2)); }});
    a.push_back({"interest tools", [&] {
                     // The tools run only with 1 to 300 simulations present. Otherwise the action
                     // does nothing, though it still counts as one of the round's actions.
                     if (ir.sim_count() == 0 || ir.sim_count() > 300)
                         return;
                     switch (pick(3)) {
                     case 0:
                         ir.Button4->press();
                         break;
                     case 1:
                         ir.Button5->press();
                         break;
                     default:
                         ir.Button6->press();
                     }
                 }});
    // No button is pressed here, unlike in the Brownian edits: the new texts are left in place for
    // whichever actions follow.
    a.push_back({"interest edits", [&] {
                     type(ir.Edit1, {"0.01", "0.05", "0.1"});
                     type(ir.Edit2, {"0.02", "0.04"});
                     type(ir.Edit5, {"0.01", "0.02", "0.05"});
                     type(ir.Edit3, {"0.01", "0.02", "0.03"});
                     type(ir.Edit6, {"100", "120"});
                     type(ir.Edit7, {"50", "70", "90"});
                     type(ir.Edit8, {"0", "0.01", "-0.01"});
                 }});
    // Draws a freehand stroke. The speed button has to be down before the mouse press and is let
    // up after the release, so that other actions find it up. Each move goes -5 to 40 pixels
    // sideways, so the stroke tends to the right and may run past the window's edge.
    a.push_back({"interest tendency", [&] {
                     if (ir.RadioGroup1->item_index() != 3)
                         ir.RadioGroup1->click_item(3);
                     ir.SpeedButton1->set_down(true);
                     const int panel = ir.TopPanel->height();
                     QPoint p = somewhere(ir, panel);
                     send_mouse_press(ir, p);
                     for (int i = 0; i < 10; ++i) {
                         p += QPoint(between(-5, 40), between(-10, 10));
                         send_mouse_move(ir, p, Qt::LeftButton);
                     }
                     send_mouse_release(ir, p);
                     ir.SpeedButton1->set_down(false);
                 }});
    a.push_back({"price window", [&] { ir.Button3->press(); }});
    add_view_actions(a, &ir, ir.TopPanel->height());
    // This window has no top panel to avoid, hence the 0, and its zoom is not counted or steered
    // back as in add_view_actions.
    a.push_back({"price wheel",
                 [&] { send_wheel(*PriceForm, somewhere(*PriceForm, 0), pick(2) ? 120 : -120); }});

    TBinomialForm& bi = *BinomialForm;
    TDistributionForm& di = *DistributionForm;
    a.push_back({"binomial refresh", [&] { bi.Button1->press(); }});
    a.push_back({"binomial calc u,d", [&] {
                     bi.Button2->press();
                     bi.Button1->press();
                 }});
    a.push_back({"binomial display", [&] { bi.RadioGroup1->click_item(pick(6)); }});
    a.push_back({"binomial option", [&] { bi.RadioGroup2->click_item(pick(4)); }});
    a.push_back({"binomial scroll", [&] { bi.RadioGroup3->click_item(pick(3)); }});
    a.push_back({"binomial steps", [&] {
                     // The type is given as <int> because it cannot be deduced from a braced list.
                     bi.SpinEdit1->set_value(one_of<int>({1, 2, 5, 20, 100}));
                 }});
    a.push_back(
        {"binomial auto adjust", [&] { bi.CheckBox2->set_checked(!bi.CheckBox2->checked()); }});
    // Each box is drawn on its own, so a new value must suit every value of the others. The lowest
    // choice for Edit2, 1.1, stays above the highest for Edit3, 0.93.
    a.push_back({"binomial edits", [&] {
                     type(bi.Edit1, {"1", "2", "3"});
                     type(bi.Edit2, {"1.1", "1.13", "1.2"});
                     type(bi.Edit3, {"0.9", "0.93"});
                     type(bi.Edit4, {"50", "100", "150"});
                     type(bi.Edit6, {"0", "0.05"});
                     type(bi.Edit5, {"90", "100", "110"});
                     type(bi.Edit7, {"101", "120"});
                     type(bi.Edit8, {"0.05", "0.08"});
                     type(bi.Edit9, {"0.1", "0.2", "0.3"});
                     bi.Button1->press();
                 }});
    add_view_actions(a, &bi, bi.TopPanel->height());
    a.push_back({"distribution fit", [&] { di.Button1->press(); }});
    a.push_back({"distribution log", [&] {
                     di.CheckBox1->set_checked(!di.CheckBox1->checked());
                     di.repaint_now();
                 }});
    a.push_back({"distribution scroll", [&] { di.RadioGroup3->click_item(pick(3)); }});
    add_view_actions(a, &di, di.TopPanel->height());

    TFDMform& fd = *FDMform;
    a.push_back({"fdm refresh", [&] { fd.Button1->press(); }});
    a.push_back({"fdm display", [&] {
                     fd.RadioGroup1->click_item(pick(3));
                     fd.repaint_now();
                 }});
    a.push_back({"fdm option", [&] { fd.RadioGroup2->click_item(pick(4)); }});
    a.push_back({"fdm scroll", [&] { fd.RadioGroup3->click_item(pick(3)); }});
    a.push_back({"fdm edits", [&] {
                     // At most 20 steps: the scheme may be unstable, but stays finite.
                     type(fd.Edit1, {"0.25", "0.5"});
                     // The number of steps is Edit1 over Edit8: at most 0.5 / 0.025 = 20, at least
                     // 0.25 / 0.05 = 5. A finer value here breaks the bound, as 0.5 / 0.0125 is
                     // already 40.
                     type(fd.Edit8, {"0.025", "0.05"});
                     type(fd.Edit4, {"80", "100", "120"});
                     type(fd.Edit2, {"2", "5", "10"});
                     type(fd.Edit6, {"0.03", "0.05", "0.1"});
                     type(fd.Edit3, {"0.1", "0.2", "0.3"});
                     type(fd.Edit5, {"90", "100", "110"});
                     type(fd.Edit7, {"101", "120"});
                     fd.Button1->press();
                 }});
    add_view_actions(a, &fd, fd.TopPanel->height());

    TMeanVarForm& mv = *MeanVarForm;
    TPieForm& pie = *PieForm;
    TCorrelationForm& co = *CorrelationForm;
    a.push_back({"portfolio press", [&] {
                     int mode = pick(4);
                     // With 60 assets or more an entry is turned into a deletion, which keeps the
                     // number of assets bounded however long the run.
                     if (mode == TMeanVarForm::EnterAsset && mv.asset_count() >= 60)
                         mode = TMeanVarForm::DeleteAsset;
                     mv.RadioGroup1->set_item_index(mode);
                     const QPoint p = somewhere(mv, mv.TopPanel->height());
                     send_mouse_press(mv, p);
                     // Only a move is released at a second, newly drawn point; the other modes are
                     // plain clicks on one spot.
                     send_mouse_release(mv, mode == TMeanVarForm::MoveAsset
                                                ? somewhere(mv, mv.TopPanel->height())
                                                : p);
                 }});
    a.push_back({"portfolio random", [&] { mv.Button1->press(); }});
    a.push_back({"portfolio multiple", [&] {
                     if (mv.portfolio_count() > 3000)
                         mv.Button3->press();
                     mv.SpinEdit1->set_value(one_of<int>({10, 100, 500}));
                     mv.Button2->press();
                 }});
    a.push_back({"portfolio clear", [&] { mv.Button3->press(); }});
    a.push_back({"portfolio evolve 1", [&] { mv.Button4->press(); }});
    // Fires the timer's step by hand, so the number of steps follows the script and not the clock.
    a.push_back({"portfolio evolve 2 step", [&] { mv.Timer1->tick(); }});
    a.push_back({"portfolio risk free", [&] {
                     mv.CheckBox1->set_checked(!mv.CheckBox1->checked());
                     type(mv.Edit1, {"0", "3", "5"});
                     mv.repaint_now();
                 }});
    a.push_back({"portfolio colour", [&] {
                     mv.SpinEdit2->set_value(between(0, 255));
                     mv.SpinEdit4->set_value(between(0, 255));
                     mv.SpinEdit3->set_value(between(0, 255));
                 }});
    add_view_actions(a, &mv, mv.TopPanel->height());
    a.push_back({"weights definition", [&] {
                     pie.SpinEdit1->set_value(one_of<int>({0, 20, 50}));
                     pie.Button1->press();
                     const int top = pie.TopPanel->height();
                     // Button1 is disabled while weights are being entered, and its return to
                     // enabled ends the loop. The limit of 200 clicks keeps the test from hanging
                     // if random points do not complete the entry.
                     for (int i = 0; i < 200 && !pie.Button1->isEnabled(); ++i) {
                         const QPoint p = somewhere(pie, top);
                         send_mouse_move(pie, p);
                         send_mouse_press(pie, p);
                     }
                 }});
    a.push_back(
        {"weights resize", [&] { pie.set_client_size(between(300, 700), between(300, 600)); }});
    a.push_back({"correlation refresh", [&] { co.Button1->press(); }});
    a.push_back({"correlation set all", [&] {
                     type(co.Edit1, {"0", "0.3", "0.5", "0.9"});
                     co.Button2->press();
                 }});
    a.push_back(
        {"correlation press", [&] { send_mouse_press(co, somewhere(co, co.TopPanel->height())); }});

    // The Heston sweep on a 3 x 3 grid of 18 steps per run, so that a run takes milliseconds.
    THestonForm& he = *HestonForm;
    // Rho takes 3 values (-0.1, 0, 0.1), or 2 when it starts at 0; gamma takes 3 (0, 0.2, 0.4), or
    // 2 when it ends at 0.2. The grid thus varies from 2 x 2 to 3 x 3.
    a.push_back({"heston monte carlo", [&] {
                     type(he.rhofromedit, {"-0.1", "0"});
                     type(he.rhotoedit, {"0.1"});
                     type(he.rhostepedit, {"0.1"});
                     type(he.gammafromedit, {"0"});
                     type(he.gammatoedit, {"0.2", "0.4"});
                     type(he.gammastepedit, {"0.2"});
                     type(he.V0edit, {"0.04", "0.09"});
                     type(he.S0edit, {"100", "104"});
                     type(he.lambdaedit, {"0", "0.01"});
                     type(he.kappaedit, {"1.5", "2"});
                     type(he.tauedit, {"0.05"});
                     type(he.nedit, {"20", "50"});
                     type(he.Kedit, {"100", "106"});
                     he.Button1->press();
                 }});
    a.push_back({"heston smooth", [&] {
                     // Needs the results of an earlier sweep, so nothing happens until one has
                     // run.
                     if (he.session.inputs().runs > 0)
                         he.Button2->press();
                 }});
    a.push_back({"heston refresh", [&] { he.Button3->press(); }});
    a.push_back({"heston line", [&] { he.CheckBox1->set_checked(!he.CheckBox1->checked()); }});
    a.push_back({"heston option", [&] { he.RadioGroup1->click_item(pick(2)); }});
    a.push_back({"heston track bars", [&] {
                     if (he.session.inputs().runs == 0)
                         return;
                     TrackBar* bar = pick(2) ? he.rhotrack : he.gammatrack;
                     // The limits are read at the time of the action, since a sweep may have
                     // changed them.
                     bar->setValue(between(bar->min(), bar->max()));
                 }});
    add_view_actions(a, &he, he.TopPanel->height());
    return a;
}

TEST_F(Soak, RandomValidActionsAcrossAllWindows) {
    // The windows are opened as a user would open them, and the price window from the interest
    // window, before the table is built and any action is sent to them.
    for (PushButton* b : {StartForm->Button1, StartForm->Button2, StartForm->Button3,
                          StartForm->Button4, StartForm->Button5, StartForm->Button6})
        b->press();
    InterestRateForm->Button3->press();
    QCoreApplication::processEvents();
    ASSERT_EQ(recorded_errors(), Errors{});

    // Built after the windows are open, because add_view_actions copies the panel heights. The
    // this-> is needed: the local variable hides the member function of the same name.
    const std::vector<Action> actions = this->actions();
    // SOAK_ROUNDS asks for a longer run by hand.
    const int rounds = std::getenv("SOAK_ROUNDS") ? std::atoi(std::getenv("SOAK_ROUNDS")) : 5;
    constexpr int actions_per_round = 800;
    std::vector<double> rss;
    double peak = 0;
    for (int round = 1; round <= rounds; ++round) {
        // Every round replays the same script from where the last one left the windows.
        rng.seed(script_seed);
        for (int i = 0; i < actions_per_round; ++i) {
            // The choice and the action's own values come from one generator, so an action that
            // draws one number more or fewer shifts everything chosen after it.
            const Action& action = actions[pick(static_cast<int>(actions.size()))];
            action.run();
            // Handles pending events, such as repaints, before the check, so that an error they
            // raise is reported under the action that caused it.
            QCoreApplication::processEvents();
            peak = std::max(peak, resident_mib());
            ASSERT_EQ(recorded_errors(), Errors{})
                << "round " << round << ", action " << i << ": " << action.name;
        }
        // Labels are checked once a round, in the state the last action left; a value that came
        // and went in between is not seen here.
        ASSERT_EQ(non_finite_texts(), Errors{}) << "round " << round;
        release_free_heap();
        rss.push_back(resident_mib());
    }

    std::cout << "soak: " << rounds * actions_per_round << " actions in " << rounds
              << " rounds, peak resident " << peak << " MiB; resident after each round:";
    for (double r : rss)
        std::cout << ' ' << r;
    std::cout << " MiB\n";
    // Every later round replays the script of the first: what it takes it gives back. (Under
    // AddressSanitizer freed memory is held in quarantine, so the figures say nothing there.)
    if (address_sanitizer || !measures_memory)
        return;
    // rss counts from 0 and rounds from 1, so rss[1] belongs to round 2. Each round is held
    // against the first, not the one before, so slow growth adds up: 3 MiB a round passes at 3 and
    // 6 but fails in round 4 at 9. What the first round allocates and keeps is part of the
    // baseline.
    for (int round = 2; round <= rounds; ++round)
        EXPECT_LE(rss[round - 1], rss[0] + 8) << "round " << round;
}

} // namespace
