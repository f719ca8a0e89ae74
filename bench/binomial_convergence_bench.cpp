// The binomial convergence window computing and painting its chart: the root's value for
// n = 1 .. N (a call while the lattice window has no option type chosen, as at its defaults),
// each n by an O(n) sum over the terminal prices. Each iteration types N into the window's box,
// alternating with N - 1 so that every one computes afresh, fits the view and paints.

#include "models/binomial/model/binomial_session.h"
#include "models/binomial/ui/binomial_convergence_form.h"
#include "models/binomial/ui/binomial_form.h"
#include "models/binomial/ui/distribution_form.h"
#include "platform/controls.h"

#include <QString>

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

namespace {

void compute_and_paint(benchmark::State& state, int N) {
    TBinomialConvergenceForm* chart = BinomialForm->convergence_form();
    chart->open();
    bool odd = false;
    for (auto _ : state) {
        chart->Edit1->set_text(QString::number(odd ? N - 1 : N));
        odd = !odd;
    }
    state.counters["points"] = N;
}

void BM_ComputeAndPaintDefaults(benchmark::State& state) {
    compute_and_paint(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ComputeAndPaintDefaults)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond);

// An American put needs whole lattices, n (n + 1) / 2 nodes each: N stops at 400.
void BM_ComputeAndPaintAmericanPut(benchmark::State& state) {
    BinomialForm->RadioGroup2->set_item_index(1);
    BinomialForm->CheckBox3->set_checked(true);
    compute_and_paint(state, static_cast<int>(state.range(0)));
    BinomialForm->CheckBox3->set_checked(false);
    BinomialForm->RadioGroup2->set_item_index(-1);
}
BENCHMARK(BM_ComputeAndPaintAmericanPut)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// A repaint of the lattice window (a wheel notch) with the chart open at N = 5000: the chart's
// parameters did not change, so it repaints from the values it has.
void BM_LatticeRepaintWithChartOpen(benchmark::State& state) {
    TBinomialConvergenceForm* chart = BinomialForm->convergence_form();
    chart->Edit1->set_text(QStringLiteral("5000"));
    chart->open();
    for (auto _ : state)
        BinomialForm->repaint_now();
}
BENCHMARK(BM_LatticeRepaintWithChartOpen)->Unit(benchmark::kMillisecond);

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
