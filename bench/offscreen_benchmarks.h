#pragma once

#include "platform/application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

// The main of a benchmark program that draws: an offscreen application set up as the program
// sets itself up, then the registered benchmarks. Windows a benchmark needs may be created
// between construction and run().
class OffscreenBenchmarks {
  public:
    OffscreenBenchmarks(int& argc, char** argv) : argc_(argc), argv_(argv) {
        use_offscreen_platform();
        prepare_platform_environment();
        app_ = std::make_unique<QApplication>(argc_, argv_);
        configure_application(*app_);
    }

    int run() {
        benchmark::Initialize(&argc_, argv_);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

  private:
    int& argc_;
    char** argv_;
    std::unique_ptr<QApplication> app_;
};

// One live step from the keyboard: Up (or Down) pressed and released in the focused `box`, then
// the live run it posts and the paints that follow, as the event loop runs them.
inline void step_live(QWidget* box, bool up) {
    const int key = up ? Qt::Key_Up : Qt::Key_Down;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
