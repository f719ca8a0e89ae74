// One full repaint of the binomial window at n = 100 in "Share price" mode: the axes, the
// growth curve, the strike line and 5151 boxes, branches and labels, drawn on the offscreen
// canvas, with the terminal column handed to the distribution window. Every wheel notch and
// pan step costs one such repaint.

#include "models/binomial/model/binomial_session.h"
#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"
#include "platform/application.h"
#include "platform/controls.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

namespace {

void set_up(bool calibrated) {
    BinomialForm->RadioGroup1->set_item_index(0); // "Share price"
    BinomialForm->CheckBox2->set_checked(calibrated);
    if (!calibrated) {
        BinomialForm->Edit2->set_text(QStringLiteral("1.13"));
        BinomialForm->Edit3->set_text(QStringLiteral("0.93"));
    }
    BinomialForm->SpinEdit1->set_value(99);
    BinomialForm->SpinEdit1->set_value(100);
}

// The default factors u = 1.13, d = 0.93: most of the lattice lies far outside the view.
void BM_RepaintDefaultFactors(benchmark::State& state) {
    set_up(false);
    for (auto _ : state)
        BinomialForm->repaint_now();
    state.counters["nodes"] = 5151;
}
BENCHMARK(BM_RepaintDefaultFactors)->Unit(benchmark::kMillisecond);

// Factors calibrated for 100 steps ("Auto adjust"): the whole lattice lies in the view, so every
// label is rasterised.
void BM_RepaintCalibratedFactors(benchmark::State& state) {
    set_up(true);
    for (auto _ : state)
        BinomialForm->repaint_now();
    state.counters["nodes"] = 5151;
}
BENCHMARK(BM_RepaintCalibratedFactors)->Unit(benchmark::kMillisecond);

// The American put on the calibrated lattice in "Option price" mode: each node also weighs
// exercising against holding on and carries the European value along, and the exercise nodes
// get their own squares.
void BM_RepaintAmericanPut(benchmark::State& state) {
    set_up(true);
    BinomialForm->RadioGroup1->set_item_index(1); // "Option price"
    BinomialForm->RadioGroup2->set_item_index(1); // "Put"
    BinomialForm->CheckBox3->set_checked(true);
    for (auto _ : state)
        BinomialForm->repaint_now();
    BinomialForm->CheckBox3->set_checked(false);
    BinomialForm->RadioGroup2->set_item_index(-1);
    state.counters["nodes"] = 5151;
}
BENCHMARK(BM_RepaintAmericanPut)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    BinomialSession binomial_session; // shared by the lattice and distribution windows
    BinomialForm = create_form<TBinomialForm>(binomial_session);
    DistributionForm = create_form<TDistributionForm>(binomial_session);
    const int result = benchmarks.run();
    delete DistributionForm;
    delete BinomialForm;
    return result;
}
