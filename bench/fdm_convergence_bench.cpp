// The finite-difference convergence window at the finite-difference window's defaults: each chart
// computed from scratch (every grid of the sweep) and painted, and the sweeps alone.

#include "models/fdm/model/fdm_convergence.h"
#include "models/fdm/model/fdm_session.h"
#include "models/fdm/ui/fdm_convergence_form.h"
#include "models/fdm/ui/fdm_form.h"
#include "platform/controls.h"

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

#include <memory>

namespace {

TFDMform& source_form() {
    static FdmSession session;
    static std::unique_ptr<TFDMform> form(create_form<TFDMform>(session));
    return *form;
}

// 0: against dS, 1: against dt; both as errors on log-log axes.
void BM_ComputeAndPaintChart(benchmark::State& state) {
    TFdmConvergenceForm& chart = source_form().convergence_form();
    chart.RadioGroup1->set_item_index(static_cast<int>(state.range(0)));
    chart.show_form();
    chart.recompute();
    for (auto _ : state) {
        chart.forget_sweeps();
        chart.recompute(); // computes, fits the view and paints
        benchmark::DoNotOptimize(chart.canvas().pixel(0, 0));
    }
    state.counters["points"] = static_cast<double>(chart.chart().series[0].x.size());
}
BENCHMARK(BM_ComputeAndPaintChart)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The sweep alone: the three schemes on every grid.
void BM_Sweep(benchmark::State& state) {
    const FdmSweep sweep = state.range(0) == 0 ? FdmSweep::price_step : FdmSweep::time_step;
    for (auto _ : state) {
        FdmConvergence c = fdm_convergence(FdmParameters{}, sweep);
        benchmark::DoNotOptimize(c.series[0].value.data());
    }
}
BENCHMARK(BM_Sweep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A repaint of the source window whose parameters did not change (a zoom, a pan) with the chart
// open: the kept sweep is drawn again, no grid is recomputed.
void BM_SourceRepaintWithChartOpen(benchmark::State& state) {
    TFDMform& form = source_form();
    TFdmConvergenceForm& chart = form.convergence_form();
    chart.show_form();
    form.repaint_now();
    for (auto _ : state) {
        form.repaint_now();
        benchmark::DoNotOptimize(chart.canvas().pixel(0, 0));
    }
}
BENCHMARK(BM_SourceRepaintWithChartOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.run();
}
