#pragma once

#include "models/heston/model/heston_session.h"
#include "models/heston/ui/heston_form.h"

#include <memory>

// A Heston window as the program makes it: its session made first and outliving it, and its
// convergence chart sharing that session. `Window` is THestonForm or a test's subclass of it.
// While it lives, the program-wide HestonForm points at its window.
template <class Window = THestonForm> struct HestonWindows {
    HestonSession session;
    std::unique_ptr<Window> form{create_form<Window>(session)};

    HestonWindows() { HestonForm = form.get(); }
    ~HestonWindows() { HestonForm = nullptr; }
    HestonWindows(const HestonWindows&) = delete;
    HestonWindows& operator=(const HestonWindows&) = delete;
};
