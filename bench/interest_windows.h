#pragma once

// The main of a benchmark program of the short-rate window: both of its windows made and shown as
// the user sees them, so that every flush and repaint reaches the screen, and a handler's error
// stopping the benchmark instead of showing a box.

#include "models/interest/model/rate_session.h"
#include "models/interest/ui/interest_rate_form.h"
#include "models/interest/ui/price_form.h"
#include "platform/dispatch.h"

#include <QApplication>

#include "offscreen_benchmarks.h"

#include <stdexcept>
#include <string>

// Both windows share one session, as in the program.
inline int run_with_interest_windows(int argc, char** argv) {
    OffscreenBenchmarks benchmarks(argc, argv);
    set_error_box([](const std::string& message) { throw std::runtime_error(message); });
    RateSession session;
    InterestRateForm = create_form<TInterestRateForm>(session);
    PriceForm = create_form<TPriceForm>(session);
    InterestRateForm->show_form();
    InterestRateForm->Button3Click();
    QApplication::processEvents();
    const int result = benchmarks.run();
    delete PriceForm;
    delete InterestRateForm;
    return result;
}
