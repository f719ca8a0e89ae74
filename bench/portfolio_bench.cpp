// Speed of the mean-variance window with the list full: a repaint that changes nothing, one
// after an asset moved, a step of the risk-free rate from the key press to the finished paint,
// and one "Evolve 2" tick; each must stay well inside a 60 Hz frame (16 ms) for the picture to
// follow the hand.

#include "models/portfolio/model/portfolio_search.h"
#include "models/portfolio/model/portfolio_session.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "numeric/random.h"
#include "platform/application.h"
#include "platform/controls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"
#include "portfolio_plane.h"

#include <cmath>
#include <memory>

namespace {

// Ten assets spread over the plane with every correlation 0.3, and `count` random portfolios
// over them, computed once.
std::unique_ptr<Plane> window_with(int count) {
    reset_random_seed_for_tests();
    auto plane = std::make_unique<Plane>();
    TMeanVarForm* form = plane->form.get();
    form->show_form();
    AssetTable& t = plane->session.assets();
    for (int k = 1; k <= 10; ++k)
        t.add_asset(4 + 3.5 * k, 2 + 1.4 * k);
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j)
            if (i != j)
                t.asset_cov[i][j] = 0.3 * t.sd(i) * t.sd(j);
    for (int n = 0; n < count; ++n) {
        auto p = plane->session.portfolios().append(150, 150, 150);
        random_weights(*p, 10, 0);
        calc_mean_var(*p, t, 5);
    }
    return plane;
}

void BM_RepaintWith60000Portfolios(benchmark::State& state) {
    const auto plane = window_with(60000);
    TMeanVarForm* form = plane->form.get();
    for (auto _ : state)
        form->repaint_now();
}
BENCHMARK(BM_RepaintWith60000Portfolios)->Unit(benchmark::kMillisecond);

// The repaint after an asset moved a little (alternately up and back): every portfolio is
// computed again and every cross drawn, nothing kept from the repaint before.
void BM_RepaintAfterAssetMove60000(benchmark::State& state) {
    const auto plane = window_with(60000);
    TMeanVarForm* form = plane->form.get();
    double shift = 0.01;
    for (auto _ : state) {
        plane->session.assets().asset_mean[1] += shift;
        shift = -shift;
        form->repaint_now();
    }
}
BENCHMARK(BM_RepaintAfterAssetMove60000)->Unit(benchmark::kMillisecond);

// One Up or Down in the "Risk free rate" box (alternately, so the rate stays at 5 or 6) and the
// repaint that follows it, with the list full. Without the risk-free asset no portfolio holds
// it: a step moves nothing but the rate. With it, every portfolio holds a random share and
// every cross moves.
void BM_RateStepKeyToPaint60000(benchmark::State& state) {
    const bool risk_free = state.range(0) != 0;
    const auto plane = window_with(60000);
    TMeanVarForm* form = plane->form.get();
    if (risk_free) {
        form->CheckBox1->set_checked(true);
        PortfolioList& list = plane->session.portfolios();
        for (int i = 1; i <= list.count(); ++i)
            random_weights(list[i], 10, uniform_real());
    }
    form->repaint_now();
    EditBox* box = form->Edit1;
    box->setFocus();
    box->end(false);
    bool up = true;
    for (auto _ : state) {
        step_live(box, up);
        up = !up;
    }
    const double rate = plane->session.risk_free_rate();
    if (rate != 5 && rate != 6)
        state.SkipWithError("the rate did not step");
}
BENCHMARK(BM_RateStepKeyToPaint60000)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("risk_free")
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The whole tick as the timer runs it: one search step over every portfolio, then the repaint.
void BM_Evolve2TickWith10000Portfolios(benchmark::State& state) {
    const auto plane = window_with(10000);
    TMeanVarForm* form = plane->form.get();
    for (auto _ : state)
        form->Timer1Timer();
}
BENCHMARK(BM_Evolve2TickWith10000Portfolios)->Unit(benchmark::kMillisecond);

// The search step alone, with the rate already known: the model's share of a tick.
void BM_Evolve2StepModelOnly10000(benchmark::State& state) {
    const auto plane = window_with(10000);
    PortfolioSession& session = plane->session;
    Tportfolio trial(1, 2, 3);
    for (auto _ : state)
        evolve2_step(session.portfolios(), trial,
                     [&](Tportfolio& q) { calc_mean_var(q, session.assets(), 5); });
}
BENCHMARK(BM_Evolve2StepModelOnly10000)->Unit(benchmark::kMillisecond);

// With "Evolve 2" running over 10000 portfolios, how long a queued event (as a click or a key
// becomes) waits for the event loop, and how many ticks run meanwhile.
void BM_EventLatencyWhileEvolving(benchmark::State& state) {
    const auto plane = window_with(10000);
    TMeanVarForm* form = plane->form.get();
    form->Button5Click(); // timer on
    long long ticks = 0;
    auto counting = form->Timer1->OnTimer;
    form->Timer1->OnTimer = [&] {
        ++ticks;
        counting();
    };
    // Let the timer get going.
    QElapsedTimer warm;
    warm.start();
    while (warm.elapsed() < 50)
        QCoreApplication::processEvents();
    long long served = 0;
    const long long ticks_before = ticks;
    for (auto _ : state) {
        bool done = false;
        QTimer::singleShot(0, qApp, [&] { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ++served;
    }
    state.counters["ticks_per_event"] =
        served ? static_cast<double>(ticks - ticks_before) / static_cast<double>(served) : 0;
    form->Button5Click(); // timer off
}
BENCHMARK(BM_EventLatencyWhileEvolving)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.run();
}
