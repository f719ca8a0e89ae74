// One repaint of each of the largest everyday pictures (the loads of tests/frames): the frame a
// wheel notch, a pan step or a resize costs. Run at display scale 2 with QT_SCALE_FACTOR=2 in the
// environment. Goal: under 16 ms of processor time each, at scale 1 and 2.

#include "frame_loads.h"

#include "platform/dispatch.h"
#include "platform/form.h"
#include "shell/app.h"

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

#include <stdexcept>
#include <string>

namespace {

// Argument: which of the load's windows repaints (a load such as the short-rate paths draws in
// two windows, each repainted on its own).
void repaint_load(benchmark::State& state, const FrameLoad& load) {
    create_all_windows();
    const std::vector<Form*> forms = load.set_up();
    Form* form = forms.at(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        form->repaint_now();
    destroy_all_windows();
}

} // namespace

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    set_error_box([](const std::string& message) { throw std::runtime_error(message); });
    for (const FrameLoad& load : frame_loads())
        benchmark::RegisterBenchmark(load.name, repaint_load, load)
            ->ArgName("window")
            ->DenseRange(0, load.windows - 1)
            ->Unit(benchmark::kMillisecond)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    return benchmarks.run();
}
