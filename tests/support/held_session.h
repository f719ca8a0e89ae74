#pragma once

#include <deque>

// A new model session that lives until the test or benchmark program ends, for a window made on
// its own with create_form. Windows that must share one session take the same reference.
template <class Session> Session& held_session() {
    static std::deque<Session> sessions;
    return sessions.emplace_back();
}
