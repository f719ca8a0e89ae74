// Repaint times of the Brownian path window: one new path per repaint, from the default 51 steps
// up to a path near the 10^7-step limit of one view.

#include "models/brownian/model/brownian_path.h"
#include "models/brownian/model/brownian_session.h"
#include "models/brownian/ui/brownian_form.h"
#include "platform/application.h"
#include "platform/controls.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

#include "offscreen_benchmarks.h"

namespace {

// The window over a session of its own, as the program makes them, for the whole program.
TBrownianForm* window() {
    static BrownianSession session;
    static TBrownianForm* form = [] {
        TBrownianForm* f = create_form<TBrownianForm>(session);
        BrownianForm = f;
        f->show_form();
        return f;
    }();
    return form;
}

// Arguments: dt in millionths, Gaussian (1) or random walk (0), geometric (1) or not (0).
void BM_Repaint(benchmark::State& state) {
    TBrownianForm* form = window();
    const double dt = static_cast<double>(state.range(0)) * 1e-6;
    form->Edit1->set_text(QString::number(dt, 'g', 17));
    form->RadioGroup1->set_item_index(static_cast<int>(state.range(1)));
    form->CheckBox1->set_checked(state.range(2) != 0);
    for (auto _ : state)
        form->repaint_now();
    const auto steps = static_cast<std::int64_t>(steps_to_cross(dt, form->view_right));
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["ns_per_step"] =
        benchmark::Counter(static_cast<double>(steps) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Processor time of the whole process (every thread) for one repaint of a long path, the default
// view crossed in 100 001 steps (dt = 0.0005) and in 8 333 334 steps (dt = 6e-6, near the limit),
// at both kinds, with dx and drift rescaled from their defaults as "halve" rescales them
// (dx = sqrt(dt), drift = 0.1 dt), so that the path stays in the picture. Run with
// QT_SCALE_FACTOR=2 for the picture of a high-resolution screen.
// Arguments: dt in millionths, Gaussian (1) or random walk (0).
void BM_LongPath(benchmark::State& state) {
    TBrownianForm* form = window();
    const double dt = static_cast<double>(state.range(0)) * 1e-6;
    form->Edit1->set_text(QString::number(dt, 'g', 17));
    form->Edit2->set_text(QString::number(std::sqrt(dt), 'g', 17));
    form->Edit3->set_text(QString::number(0.1 * dt, 'g', 17));
    form->RadioGroup1->set_item_index(static_cast<int>(state.range(1)));
    form->CheckBox1->set_checked(false);
    for (auto _ : state)
        form->repaint_now();
    state.counters["steps"] = static_cast<double>(steps_to_cross(dt, form->view_right));
    state.counters["scale"] = form->devicePixelRatioF();
    form->Edit2->set_text(QStringLiteral("1"));
    form->Edit3->set_text(QStringLiteral("0.1"));
}

// The model alone, with a visitor that only sums the levels: the cost of the stepping itself.
void BM_WalkOnly(benchmark::State& state) {
    PathParams p;
    p.dt = 1e-3;
    p.drift = 1e-4;
    p.dx = 0.0316;
    p.kind = state.range(0) != 0 ? StepKind::Gaussian : StepKind::RandomWalk;
    for (auto _ : state) {
        double sum = 0;
        walk_path(p, 50, [&](const PathPoint& point) { sum += point.y; });
        benchmark::DoNotOptimize(sum);
    }
    state.counters["ns_per_step"] =
        benchmark::Counter(50001.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_Repaint)
    ->ArgNames({"dt_e6", "gauss", "geo"})
    ->Args({1000000, 0, 0})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 1, 1})
    ->Args({6, 0, 0})
    ->Args({6, 1, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongPath)
    ->ArgNames({"dt_e6", "gauss"})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Args({6, 0})
    ->Args({6, 1})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.run();
}
