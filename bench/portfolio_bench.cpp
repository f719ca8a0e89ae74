// Speed of the mean-variance window: a full repaint with the list full, and one "Evolve 2"
// tick, which must stay well inside a 60 Hz frame (16 ms) for the search to animate smoothly.

#include "models/portfolio/mean_var_form.h"
#include "models/portfolio/portfolio_search.h"
#include "numeric/random.h"
#include "platform/application.h"
#include "platform/controls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

#include <cmath>

namespace {

// Ten assets spread over the plane with every correlation 0.3, and `count` random portfolios
// over them, computed once.
TMeanVarForm* window_with(int count) {
    reset_random_seed_for_tests();
    auto* form = create_form<TMeanVarForm>();
    MeanVarForm = form;
    form->show_form();
    AssetTable& t = form->assets;
    for (int k = 1; k <= 10; ++k)
        t.add_asset(4 + 3.5 * k, 2 + 1.4 * k);
    for (int i = 1; i <= 10; ++i)
        for (int j = 1; j <= 10; ++j)
            if (i != j)
                t.asset_cov[i][j] = 0.3 * t.sd(i) * t.sd(j);
    for (int n = 0; n < count; ++n) {
        auto p = form->portfolios.append(150, 150, 150);
        random_weights(*p, 10, 0);
        calc_mean_var(*p, t, 5);
    }
    return form;
}

void release(TMeanVarForm* form) {
    MeanVarForm = nullptr;
    delete form;
}

void BM_RepaintWith60000Portfolios(benchmark::State& state) {
    TMeanVarForm* form = window_with(60000);
    for (auto _ : state)
        form->repaint_now();
    release(form);
}
BENCHMARK(BM_RepaintWith60000Portfolios)->Unit(benchmark::kMillisecond);

// The whole tick as the timer runs it: one search step over every portfolio, then the repaint.
void BM_Evolve2TickWith10000Portfolios(benchmark::State& state) {
    TMeanVarForm* form = window_with(10000);
    for (auto _ : state)
        form->Timer1Timer();
    release(form);
}
BENCHMARK(BM_Evolve2TickWith10000Portfolios)->Unit(benchmark::kMillisecond);

// The search step alone, with the rate already known: the model's share of a tick.
void BM_Evolve2StepModelOnly10000(benchmark::State& state) {
    TMeanVarForm* form = window_with(10000);
    for (auto _ : state)
        evolve2_step(form->portfolios, form->trial_portfolio,
                     [&](Tportfolio& q) { calc_mean_var(q, form->assets, 5); });
    release(form);
}
BENCHMARK(BM_Evolve2StepModelOnly10000)->Unit(benchmark::kMillisecond);

// With "Evolve 2" running over 10000 portfolios, how long a queued event (as a click or a key
// becomes) waits for the event loop, and how many ticks run meanwhile.
void BM_EventLatencyWhileEvolving(benchmark::State& state) {
    TMeanVarForm* form = window_with(10000);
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
    release(form);
}
BENCHMARK(BM_EventLatencyWhileEvolving)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.run();
}
