// From a key press in a number box of the finite-difference window to the finished paint: one Up
// or Down (alternately, so the value stays near its default) sent to the focused box, then the
// posted events run, which step the text and solve and draw the grid again as "Refresh" does.

#include "models/fdm/model/fdm_session.h"
#include "models/fdm/ui/fdm_form.h"
#include "platform/application.h"
#include "platform/controls.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

namespace {

TFDMform& window() {
    static FdmSession session;
    static TFDMform* form = [] {
        TFDMform* f = create_form<TFDMform>(session);
        FDMform = f;
        f->show_form();
        f->activateWindow();
        return f;
    }();
    return *form;
}

// The defaults with dS = 1 (T = 0.25, dt = 0.025: 10 steps, 121 nodes). Argument: the box
// stepped, 0 sigma (0.2 <-> 0.3), 1 the strike K (100 <-> 101), 2 dt (0.025 <-> 0.026).
void BM_StepDS1(benchmark::State& state) {
    TFDMform& f = window();
    f.Edit2->set_text(QStringLiteral("1"));
    EditBox* box = nullptr;
    switch (state.range(0)) {
    case 1:
        box = f.Edit5;
        break;
    case 2:
        box = f.Edit8;
        break;
    default:
        box = f.Edit3;
    }
    f.repaint_now();
    box->setFocus();
    box->end(false);
    bool up = true;
    for (auto _ : state) {
        step_live(box, up);
        up = !up;
    }
}
BENCHMARK(BM_StepDS1)
    ->ArgName("box")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.run();
}
