#pragma once

#include "models/heston/model/heston_convergence.h"
#include "plot/convergence_form.h"

#include <functional>
#include <optional>
#include <vector>

class HestonSession;
class RadioGroup;
struct ControlHelp;
struct HestonPointChoice;

// The Heston window's convergence chart: at the grid point its track bars select, the Monte
// Carlo value of its option with a band of two standard errors against the number of runs, or
// against the Euler step, beside the semi-analytic value. The point is simulated on its own with
// the sweep's random numbers (see heston_convergence.h), never the whole grid, and only when
// what it reads has changed: a repaint of the Heston window for a resize or a zoom costs
// nothing here.
class THestonConvergenceForm : public ConvergenceForm {
    Q_OBJECT

  public:
    // `choice` gives what the Heston window selects: the grid point, the option and, before the
    // first sweep, the boxes; the session gives the rest.
    THestonConvergenceForm(HestonSession& session, std::function<HestonPointChoice()> choice);
    ~THestonConvergenceForm() override;

    void FormCreate() override;
    ConvergenceChart compute() override;

    // "runs" or "step h": the chart shown.
    RadioGroup* RadioGroup1 = nullptr;
    void RadioGroup1Click();

    // One-point runs simulated so far (each chart's own), for tests.
    int simulations() const { return simulations_; }

  private:
    std::vector<ControlHelp> help_table();
    void frame_data(const ConvergenceChart& chart);

    // A chart with the point it was computed for, kept until the point changes.
    struct Cached {
        HestonPoint point;
        ConvergenceChart chart;
    };

    // The final prices of a point's runs, kept while only the strike, the option type or the
    // bins change (a flip between call and put then costs no simulation).
    struct Paths {
        HestonPoint point;
        std::vector<std::vector<double>> prices;
    };
    ConvergenceChart chart_of(const HestonPoint& p, bool steps);

    HestonSession& session_;
    std::function<HestonPointChoice()> choice_;
    std::optional<Cached> runs_chart_;
    std::optional<Cached> step_chart_;
    std::optional<Paths> runs_paths_;
    std::optional<Paths> step_paths_;
    int simulations_ = 0;
};
