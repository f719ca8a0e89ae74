/*
 * Charts the Monte Carlo value at the grid point chosen in the Heston window, either against the
 * number of runs or against the step length. compute() asks the source form for the current point,
 * picks the cache that belongs to the selected radio button, and simulates only when that cache is
 * empty or holds a different point. A click on the radio group asks for a recompute.
 */
#include "models/heston/heston_convergence_form.h"

#include "models/heston/heston_convergence_ui.h"
#include "models/heston/heston_form.h"
#include "platform/control_help.h"
#include "platform/controls.h"
#include "platform/help_browser.h"

THestonConvergenceForm::THestonConvergenceForm(THestonForm& source)
    : ConvergenceForm(QStringLiteral("Heston convergence"), QStringLiteral("heston_convergence"),
                      64, 720, 480),
      source_(source) {
    RadioGroup1 = new RadioGroup(TopPanel, 8, 4, 161, 56, QStringLiteral("Chart against"),
                                 {QStringLiteral("runs"), QStringLiteral("step h")}, 0);
    RadioGroup1->OnClick = [this] { RadioGroup1Click(); };
}

THestonConvergenceForm::~THestonConvergenceForm() = default;

std::vector<ControlHelp> THestonConvergenceForm::help_table() {
    ControlHelp chart;
    chart.control = RadioGroup1;
    chart.name = QStringLiteral("Chart against");
    chart.text = QStringLiteral("what the Monte Carlo value is drawn against, at the grid point "
                                "the Heston window's track bars select");
    chart.items = {
        QStringLiteral("runs: the value after the first 1000 .. n runs, band \u00b12 standard "
                       "errors, which narrows as 1 / \u221aruns"),
        QStringLiteral("step h: the value at the steps h, h/2, h/4, h/8 over the first 20000 "
                       "runs, on common random numbers, which shows the Euler bias"),
    };
    return {chart};
}

void THestonConvergenceForm::FormCreate() {
    ConvergenceForm::FormCreate();
    set_control_help(*this, help_table());
    set_help_page(*this, QStringLiteral("heston_convergence.html"));
}

ConvergenceChart THestonConvergenceForm::compute() {
    const HestonPoint p = source_.convergence_point();
    const bool steps = RadioGroup1->item_index() == 1;
    // Each chart kind has its own slot, so switching back and forth at an unchanged point
    // simulates nothing after the first time.
    std::optional<Cached>& cached = steps ? step_chart_ : runs_chart_;
    if (cached && cached->point == p)
        return cached->chart;
    // The stale chart goes before the simulation starts: if that throws, the slot is left empty
    // and the next call tries again.
    cached.reset();
    ++simulations_;
    ConvergenceChart chart = steps
                                 ? heston_step_chart(p, heston_step_convergence(p, step_chart_runs))
                                 : heston_runs_chart(p, heston_runs_convergence(p));
    cached = Cached{p, chart};
    return chart;
}

void THestonConvergenceForm::RadioGroup1Click() {
    recompute();
}
