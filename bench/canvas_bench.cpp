// Canvas speed: 2000 polylines of 745 points into an 892 x 570 image (a full repaint of the
// short-rate window), line by line and as column polylines (at the device pixel ratio that
// QT_SCALE_FACTOR gives, 1 without it), and start-up of the program to the launcher on screen.

#include "numeric/random.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "shell/app.h"
#include "shell/start_form.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

#include <vector>

namespace {
void BM_Polylines(benchmark::State& state) {
    Canvas canvas(892, 570);
    // random-walk paths across the width, like stored short-rate paths
    std::vector<std::vector<int>> rows(2000, std::vector<int>(745));
    reset_random_seed_for_tests();
    for (auto& row : rows) {
        int y = 285;
        for (int& v : row) {
            y += uniform_int(5) - 2;
            v = y;
        }
    }
    for (auto _ : state) {
        canvas.clear(0);
        canvas.pen.color = 0xFFFFFF;
        for (const auto& row : rows) {
            canvas.move_to(74, row[0]);
            for (int k = 1; k < 745; ++k)
                canvas.line_to(74 + k, row[k]);
        }
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}
BENCHMARK(BM_Polylines)->Unit(benchmark::kMillisecond);

// The same paths drawn as column polylines, with steps of up to `spread` rows either way.
void BM_ColumnPolylines(benchmark::State& state) {
    Canvas canvas(892, 570);
    const int spread = static_cast<int>(state.range(0));
    bool scaled = false;
    const double ratio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&scaled);
    canvas.set_device_pixel_ratio(scaled && ratio > 0 ? ratio : 1.0, 0);
    std::vector<std::vector<int>> rows(2000, std::vector<int>(745));
    reset_random_seed_for_tests();
    for (auto& row : rows) {
        int y = 285;
        for (int& v : row) {
            y += uniform_int(2 * spread + 1) - spread;
            v = y;
        }
    }
    for (auto _ : state) {
        canvas.clear(0);
        canvas.pen.color = 0xFFFFFF;
        for (const auto& row : rows)
            canvas.column_polyline(74, row.data(), 745);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
}
BENCHMARK(BM_ColumnPolylines)->ArgName("spread")->Arg(2)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_StartupToLauncher(benchmark::State& state) {
    for (auto _ : state) {
        create_all_windows();
        StartForm->show_form();
        QApplication::processEvents();
        state.PauseTiming();
        destroy_all_windows();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToLauncher)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.run();
}
