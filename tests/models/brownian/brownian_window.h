#pragma once

#include "models/brownian/model/brownian_session.h"
#include "models/brownian/ui/brownian_form.h"
#include "platform/form.h"

// The Brownian path window as the program makes it: over a session of its own that lives as long
// as the window, and reachable through its program-wide pointer.
struct BrownianWindow {
    BrownianWindow() : form(create_form<TBrownianForm>(session)) { BrownianForm = form; }
    ~BrownianWindow() {
        BrownianForm = nullptr;
        delete form;
    }
    BrownianWindow(const BrownianWindow&) = delete;
    BrownianWindow& operator=(const BrownianWindow&) = delete;

    BrownianSession session;
    TBrownianForm* form;
};
