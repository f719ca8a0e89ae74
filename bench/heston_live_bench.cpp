// Key press to finished paint in the Heston window after the default sweep (100000 runs over the
// 21 x 11 grid, run once before the benchmarks): a step of the strike K, which values the shown
// table and the semi-analytic formula at the new strike; a step of V0, which recomputes the
// formula and marks the run stale; a step of the rho track bar, which shows another table.
// Each iteration presses Up or Down in turn, so that the value stays at the default or one
// unit from it, and runs the posted live change. Goal: under 16 ms, at scale 1 and with
// QT_SCALE_FACTOR=2.

#include "models/heston/model/heston_session.h"
#include "models/heston/ui/heston_form.h"
#include "platform/controls.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

namespace {

THestonForm* window() {
    static THestonForm* form = [] {
        // Its session, shared with its convergence chart, lives as long as the program.
        THestonForm* f = create_form<THestonForm>(*new HestonSession);
        HestonForm = f;
        f->show_form();
        QApplication::processEvents();
        f->Button1->press();
        // Active again after the progress box: a focused box's steps run posted, as a user's.
        f->activateWindow();
        QApplication::processEvents();
        return f;
    }();
    return form;
}

// One key press in `control` per iteration, Up and Down in turn, and the live change it posts.
void step_benchmark(benchmark::State& state, QWidget* control) {
    control->setFocus();
    if (auto* box = qobject_cast<QLineEdit*>(control))
        box->end(false);
    QApplication::processEvents();
    bool up = true;
    for (auto _ : state) {
        step_live(control, up);
        up = !up;
    }
    if (!up) { // back to where it started
        step_live(control, false);
    }
    // The shown table's runs: 100000 once the sweep has filled it.
    const THestonForm* form = window();
    const Tfreq* shown =
        form->session.table(form->rhotrack->position(), form->gammatrack->position());
    state.counters["runs"] = shown != nullptr ? shown->total : 0;
}

void BM_StrikeStep(benchmark::State& state) {
    step_benchmark(state, window()->Kedit);
}
void BM_InitialVarianceStep(benchmark::State& state) {
    step_benchmark(state, window()->V0edit);
}
void BM_RhoTrackStep(benchmark::State& state) {
    step_benchmark(state, window()->rhotrack);
}

} // namespace

BENCHMARK(BM_StrikeStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_InitialVarianceStep)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_RhoTrackStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    window(); // the sweep, before any timing
    return benchmarks.run();
}
