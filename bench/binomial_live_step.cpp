// From a key press in a number box of the binomial window to the finished paint, at n = 100:
// one Up or Down (alternately, so the value stays near its default) sent to the focused box, then
// the posted events run, which step the text and run the box's live redraw of the lattice and of
// the distribution window.

#include "models/binomial/model/binomial_session.h"
#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"
#include "platform/application.h"
#include "platform/controls.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

namespace {

// The box's text back at `text`, the window at n = 100 with the given display and Auto adjust,
// drawn once, the box focused with its cursor at the end.
void set_up(EditBox* box, const QString& text, int display, bool auto_adjust) {
    TBinomialForm& f = *BinomialForm;
    f.CheckBox2->set_checked(auto_adjust);
    f.Edit2->set_text(QStringLiteral("1.13"));
    f.Edit3->set_text(QStringLiteral("0.93"));
    box->set_text(text);
    f.RadioGroup1->set_item_index(display);
    f.SpinEdit1->set_value(100);
    QCoreApplication::processEvents();
    f.Button1Click();
    box->setFocus();
    box->end(false);
}

void run_steps(benchmark::State& state, EditBox* box) {
    bool up = true;
    for (auto _ : state) {
        step_live(box, up);
        up = !up;
    }
    state.counters["nodes"] = 5151;
}

// Argument: the display mode (-1 none, the window's default; 0 "Share price", every node
// labelled). The default factors u = 1.13, d = 0.93 leave most of the lattice outside the view.
void BM_StepS0(benchmark::State& state) {
    set_up(BinomialForm->Edit4, QStringLiteral("100"), static_cast<int>(state.range(0)), false);
    run_steps(state, BinomialForm->Edit4);
}
BENCHMARK(BM_StepS0)
    ->ArgName("display")
    ->Arg(-1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// sigma stepped 0.2 <-> 0.3 with "Auto adjust" on: u and d are recalibrated first, and the whole
// lattice then lies in the view.
void BM_StepSigmaAutoAdjust(benchmark::State& state) {
    set_up(BinomialForm->Edit9, QStringLiteral("0.2"), static_cast<int>(state.range(0)), true);
    run_steps(state, BinomialForm->Edit9);
}
BENCHMARK(BM_StepSigmaAutoAdjust)
    ->ArgName("display")
    ->Arg(-1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    BinomialSession binomial_session; // shared by the lattice and distribution windows
    BinomialForm = create_form<TBinomialForm>(binomial_session);
    DistributionForm = create_form<TDistributionForm>(binomial_session);
    BinomialForm->show_form();
    DistributionForm->show_form();
    BinomialForm->activateWindow();
    const int result = benchmarks.run();
    delete DistributionForm;
    delete BinomialForm;
    return result;
}
