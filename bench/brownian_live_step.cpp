// Key press to finished paint in the Brownian path window: one Up or Down on a number box, the
// live run it posts, and the repaint of a 100 000-step path from the picture's random numbers.
// Up and Down alternate, so the value stays next to its start.

#include "models/brownian/model/brownian_session.h"
#include "models/brownian/ui/brownian_form.h"
#include "platform/controls.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include "offscreen_benchmarks.h"

namespace {

// The window over a session of its own, as the program makes them, for the whole program.
TBrownianForm* window() {
    static BrownianSession session;
    static TBrownianForm* form = [] {
        TBrownianForm* f = create_form<TBrownianForm>(session);
        BrownianForm = f;
        f->show_form();
        f->activateWindow();
        QApplication::processEvents();
        return f;
    }();
    return form;
}

// Argument: the box stepped, 0 dt, 1 dx, 2 drift, 3 So; then Gaussian (1) or random walk (0).
// dt = 0.00050 crosses the default view (to t = 50) in 100 001 steps; its last digit steps it to
// 0.00051 (98 040 steps) and back.
void BM_KeyStepToPaint(benchmark::State& state) {
    TBrownianForm* form = window();
    form->Edit1->set_text(QStringLiteral("0.00050"));
    form->Edit2->set_text(QStringLiteral("0.0316"));
    form->Edit3->set_text(QStringLiteral("0.0001"));
    form->Edit4->set_text(QStringLiteral("10"));
    form->RadioGroup1->set_item_index(static_cast<int>(state.range(1)));
    form->CheckBox1->set_checked(false);
    form->Button1->press();
    EditBox* boxes[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4};
    EditBox* box = boxes[state.range(0)];
    box->setFocus();
    const QString start = box->text();
    bool up = true;
    for (auto _ : state) {
        box->end(false);
        QKeyEvent press(QEvent::KeyPress, up ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        QApplication::processEvents();
        if (up && box->text() == start) {
            state.SkipWithError("the key did not step the box");
            break;
        }
        up = !up;
    }
    if (up == false) { // leave the box as it was
        box->end(false);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        QApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_KeyStepToPaint)
    ->ArgNames({"box", "gauss"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({1, 1})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    return benchmarks.run();
}
