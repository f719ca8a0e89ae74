// A lesson holding the portfolio windows at their limits: 100 assets and 60000 portfolios over
// all of them. How large the saved tables are, how long saving takes, and how long opening
// takes: reading the JSON text, checking every value, and loading (which computes the 60000
// means and standard deviations, as the window's next repaint would).

#include "models/portfolio/model/portfolio_session.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "numeric/random.h"
#include "platform/application.h"
#include "platform/window_state.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"
#include "portfolio_plane.h"

#include <memory>

namespace {

// 100 assets with every correlation 0.3 and 60000 random portfolios over them, hidden: as drawn
// (kept as their seeds) or moved (kept as their weights, the largest a lesson gets).
std::unique_ptr<Plane> full_window(bool moved) {
    reset_random_seed_for_tests();
    auto plane = std::make_unique<Plane>();
    AssetTable& t = plane->session.assets();
    for (int k = 1; k <= AssetTable::max_assets; ++k)
        t.add_asset(4 + 0.35 * k, 2 + 0.14 * k);
    for (int i = 1; i <= AssetTable::max_assets; ++i)
        for (int j = 1; j <= AssetTable::max_assets; ++j)
            if (i != j)
                t.asset_cov[i][j] = 0.3 * t.sd(i) * t.sd(j);
    for (int n = 0; n < PortfolioList::max_portfolios; ++n) {
        Tportfolio& p = *plane->session.portfolios().append(150, 150, 150);
        draw_random_portfolio(p, AssetTable::max_assets, true);
        if (moved)
            p.weights[1] += 1e-3;
    }
    return plane;
}

QByteArray saved_text(const TMeanVarForm& form) {
    return QJsonDocument(window_state(form)->save()).toJson(QJsonDocument::Compact);
}

void BM_SaveAtLimit(benchmark::State& state) {
    const auto plane = full_window(state.range(0) != 0);
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = saved_text(*plane->form).size();
    state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
// 0: drawn, 1: moved.
BENCHMARK(BM_SaveAtLimit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening, step by step, into a second window.
void BM_OpenAtLimit(benchmark::State& state) {
    const QByteArray text = saved_text(*full_window(state.range(1) != 0)->form);
    const auto plane = std::make_unique<Plane>();
    const WindowState& ws = *window_state(*plane->form);
    const int part = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const QJsonObject values = QJsonDocument::fromJson(text).object();
        if (part >= 1 && !ws.check(values).isEmpty())
            state.SkipWithError("refused");
        if (part >= 2)
            ws.apply(values);
    }
}
// First argument 0: the JSON text read; 1: and checked; 2: and loaded. Second: drawn, moved.
BENCHMARK(BM_OpenAtLimit)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// What a load computes beside reading: the 60000 means and standard deviations, as the
// window's first repaint would.
void BM_MeansAtLimit(benchmark::State& state) {
    const auto plane = full_window(false);
    MeanVarCache& cache = plane->form->mean_var_cache;
    for (auto _ : state) {
        cache.clear();
        cache.update(plane->session.portfolios(), plane->session.assets(), 5);
    }
}
BENCHMARK(BM_MeansAtLimit)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.run();
}
