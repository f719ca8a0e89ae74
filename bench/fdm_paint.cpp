// Repaint time of the finite-difference window at the largest grid, N = 100 time steps:
// 10201 nodes, each a box and a label drawn as soon as its value is known.

#include "models/fdm/model/fdm_monte_carlo.h"
#include "models/fdm/model/fdm_session.h"
#include "models/fdm/model/fdm_solver.h"
#include "models/fdm/ui/fdm_form.h"
#include "platform/application.h"
#include "platform/controls.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

#include <memory>

namespace {

// T = 0.25 and dt = 0.0025 give N = 100; dS = 0.5 keeps all prices (50..150) inside the initial
// view, so every node is drawn and labelled. sigma = 0.05 keeps sigma^2 S^2 dt / dS^2 below 1
// over the grid, so the labels show ordinary values.
void set_largest_visible_grid(TFDMform& form) {
    form.Edit1->set_text("0.25");
    form.Edit8->set_text("0.0025");
    form.Edit2->set_text("0.5");
    form.Edit3->set_text("0.05");
}

// One window for every run, painted once before timing: each label text has been rendered
// before, as on every repaint after a zoom or pan.
TFDMform& shared_form() {
    static FdmSession session;
    static std::unique_ptr<TFDMform> form = [] {
        std::unique_ptr<TFDMform> f(create_form<TFDMform>(session));
        set_largest_visible_grid(*f);
        return f;
    }();
    return *form;
}

void BM_RepaintN100(benchmark::State& state) {
    TFDMform& form = shared_form();
    form.RadioGroup1->set_item_index(static_cast<int>(state.range(0)));
    form.repaint_now();
    for (auto _ : state) {
        form.repaint_now();
        benchmark::DoNotOptimize(form.canvas().pixel(0, 0));
    }
    state.counters["nodes"] = 10201;
}
// 0: option price, 1: delta, 2: gamma
BENCHMARK(BM_RepaintN100)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// The first repaint of a new window, whose labels are all rendered for the first time (as after
// a change of the parameters that changes every value).
void BM_FirstRepaintN100(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FdmSession session;
        std::unique_ptr<TFDMform> form(create_form<TFDMform>(session));
        set_largest_visible_grid(*form);
        state.ResumeTiming();
        form->repaint_now();
        benchmark::DoNotOptimize(form->canvas().pixel(0, 0));
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstRepaintN100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The evaluation alone, with a visitor that draws nothing.
void BM_SolveN100(benchmark::State& state) {
    FdmParameters p;
    p.dt = 0.0025;
    p.dS = 0.5;
    p.sigma = 0.05;
    for (auto _ : state) {
        double sum = 0;
        solve_explicit(p, [&](const FdmNode& n) { sum += n.value; });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SolveN100)->Unit(benchmark::kMicrosecond);

// Each valuation method alone on the grid of dS = 1 and 100 time steps (T = 0.25, dt = 0.0025,
// sigma = 0.2, 10201 nodes): 0 explicit, 1 fully implicit (theta = 1), 2 Crank-Nicolson, 3 the
// American put by the theta-scheme's Brennan-Schwartz sweep, 4 the American put on the explicit
// grid, 5 Monte Carlo with 10 000 runs per node (one column of samples shared by its nodes).
FdmParameters method_grid(int method) {
    FdmParameters p;
    p.dt = 0.0025;
    p.dS = 1;
    switch (method) {
    case 1:
        p.method = FdmMethod::Implicit;
        break;
    case 2:
        p.method = FdmMethod::Implicit;
        p.theta = 0.5;
        break;
    case 3:
        p.method = FdmMethod::Implicit;
        p.type = FdmOptionType::Put;
        p.american = true;
        break;
    case 4:
        p.type = FdmOptionType::Put;
        p.american = true;
        break;
    case 5:
        p.method = FdmMethod::MonteCarlo;
        p.runs = 10000;
        break;
    default:
        break;
    }
    return p;
}

void BM_SolveMethodN100(benchmark::State& state) {
    const FdmParameters p = method_grid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        double sum = 0;
        solve_grid(p, [&](const FdmNode& n) { sum += n.value; });
        benchmark::DoNotOptimize(sum);
    }
    state.counters["nodes"] = 10201;
}
BENCHMARK(BM_SolveMethodN100)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The window's whole repaint with each method on that grid (the window's view shows the prices
// 50..170 of the 0..200 the grid reaches): 1 implicit, 2 Crank-Nicolson, 3 American put
// (implicit, with the same grid valued European for the theory line), 5 Monte Carlo (with the
// root's own estimates for the theory line).
void BM_RepaintMethodN100(benchmark::State& state) {
    static FdmSession session;
    static std::unique_ptr<TFDMform> form(create_form<TFDMform>(session));
    const int method = static_cast<int>(state.range(0));
    form->Edit1->set_text("0.25");
    form->Edit8->set_text("0.0025");
    form->Edit2->set_text("1");
    form->Edit9->set_text(method == 2 ? "0.5" : "1");
    form->Edit10->set_text("10000");
    form->RadioGroup2->set_item_index(method == 3 ? 1 : 0);
    form->CheckBox1->set_checked(method == 3);
    form->RadioGroup4->set_item_index(method == 5 ? 2 : 1);
    form->repaint_now();
    for (auto _ : state) {
        form->repaint_now();
        benchmark::DoNotOptimize(form->canvas().pixel(0, 0));
    }
}
BENCHMARK(BM_RepaintMethodN100)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(5)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.run();
}
