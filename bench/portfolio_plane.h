#pragma once

#include "models/portfolio/model/portfolio_session.h"
#include "models/portfolio/ui/mean_var_form.h"

#include <memory>

// The mean-variance plane on a session of its own, for benchmarks that need no sibling window.
struct Plane {
    PortfolioSession session;
    std::unique_ptr<TMeanVarForm> form;
    Plane() : form(create_form<TMeanVarForm>(session)) { MeanVarForm = form.get(); }
    ~Plane() { MeanVarForm = nullptr; }
    Plane(const Plane&) = delete;
    Plane& operator=(const Plane&) = delete;
};
