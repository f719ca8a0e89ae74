#pragma once

#include "platform/application.h"

#include <QApplication>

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
