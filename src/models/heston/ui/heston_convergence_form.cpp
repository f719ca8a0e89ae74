#include "models/heston/ui/heston_convergence_form.h"

#include "models/heston/model/heston_session.h"
#include "models/heston/ui/heston_convergence_ui.h"
#include "platform/control_help.h"
#include "platform/controls.h"
#include "platform/help_browser.h"

#include <algorithm>
#include <cmath>
#include <utility>

THestonConvergenceForm::THestonConvergenceForm(HestonSession& session,
                                               std::function<HestonPointChoice()> choice)
    : ConvergenceForm(QStringLiteral("Heston convergence"), QStringLiteral("heston_convergence"),
                      64, 960, 540),
      session_(session), choice_(std::move(choice)) {
    RadioGroup1 = new RadioGroup(TopPanel, 8, 4, 161, 56, QStringLiteral("Chart against"),
                                 {QStringLiteral("runs"), QStringLiteral("step h")}, 0);
    RadioGroup1->OnClick = [this] { RadioGroup1Click(); };
}

// What the panel's control means, for its tooltip, the help page and the captions.
std::vector<ControlHelp> THestonConvergenceForm::help_table() {
    const ControlHelp chart(
        RadioGroup1, QStringLiteral("Chart against"),
        QStringLiteral("what the Monte Carlo value is drawn against, at the grid point the "
                       "Heston window's track bars select"),
        {QStringLiteral("runs: the value after the first 1000 .. n runs, band \u00b12 standard "
                        "errors, which narrows as 1 / \u221aruns"),
         QStringLiteral("step h: the value at the steps h, h/2, h/4, h/8 over the first 20000 "
                        "runs, on common random numbers, which shows the Euler bias")});
    return {chart};
}

THestonConvergenceForm::~THestonConvergenceForm() = default;

void THestonConvergenceForm::FormCreate() {
    ConvergenceForm::FormCreate();
    set_control_help(*this, help_table());
    set_help_page(*this, QStringLiteral("heston_convergence.html"));
}

ConvergenceChart THestonConvergenceForm::compute() {
    const HestonPoint p = session_.convergence_point(choice_());
    const bool steps = RadioGroup1->item_index() == 1;
    std::optional<Cached>& cached = steps ? step_chart_ : runs_chart_;
    if (cached && cached->point == p) {
        frame_data(cached->chart);
        return cached->chart;
    }
    cached.reset();
    ConvergenceChart chart = chart_of(p, steps);
    cached = Cached{p, chart};
    frame_data(chart);
    return chart;
}

namespace {
// The runs chart keeps its prices up to this many runs (8 bytes a run); beyond, it simulates
// in batches each time.
constexpr int kept_runs = 4000000;
} // namespace

ConvergenceChart THestonConvergenceForm::chart_of(const HestonPoint& p, bool steps) {
    check_heston_point(p);
    if (!steps && p.runs > kept_runs) {
        runs_paths_.reset();
        ++simulations_;
        return heston_runs_chart(p, heston_runs_convergence(p));
    }
    std::optional<Paths>& paths = steps ? step_paths_ : runs_paths_;
    if (!paths || !same_paths(paths->point, p)) {
        paths.reset();
        ++simulations_;
        paths =
            Paths{p, steps ? heston_point_prices(p, std::min(p.runs, step_chart_runs), step_levels)
                           : heston_point_prices(p, p.runs, 1)};
    }
    return steps ? heston_step_chart(p, step_convergence_of(p, paths->prices))
                 : heston_runs_chart(p, runs_convergence_of(p, paths->prices[0]));
}

void THestonConvergenceForm::frame_data(const ConvergenceChart& chart) {
    // The limit line counts towards the fitted view at the view's left end as it stands, so a
    // view left at its start (x = 1 on the logarithmic axis) would stretch the fit back to one
    // run: the view starts at the data's own x range instead.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const ConvergenceSeries& s : chart.series)
        for (double x : s.x)
            if (x > 0) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    if (!(lo < hi))
        return;
    log_x = chart.log_x;
    view_left = chart.log_x ? std::log(lo) : lo;
    view_right = chart.log_x ? std::log(hi) : hi;
}

void THestonConvergenceForm::RadioGroup1Click() {
    recompute();
}
