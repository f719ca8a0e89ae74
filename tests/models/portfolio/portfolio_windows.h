#pragma once

#include "models/portfolio/model/portfolio_session.h"
#include "models/portfolio/ui/correlation_form.h"
#include "models/portfolio/ui/mean_var_form.h"
#include "models/portfolio/ui/pie_form.h"
#include "platform/controls.h"
#include "test_support.h"

#include <memory>

// The three portfolio windows on one session, made in the program's order and set as the
// program-wide pointers while they live. MeanVar may be a window derived from the plane's.
template <class MeanVar = TMeanVarForm> struct PortfolioWindowsOf {
    PortfolioSession session;
    std::unique_ptr<MeanVar> mean_var;
    std::unique_ptr<TPieForm> pie;
    std::unique_ptr<TCorrelationForm> corr;

    PortfolioWindowsOf()
        : mean_var(create_form<MeanVar>(session)), pie(create_form<TPieForm>(session)),
          corr(create_form<TCorrelationForm>(session)) {
        MeanVarForm = mean_var.get();
        PieForm = pie.get();
        CorrelationForm = corr.get();
    }
    ~PortfolioWindowsOf() {
        mean_var->Timer1->set_enabled(false);
        CorrelationForm = nullptr;
        PieForm = nullptr;
        MeanVarForm = nullptr;
    }
    PortfolioWindowsOf(const PortfolioWindowsOf&) = delete;
    PortfolioWindowsOf& operator=(const PortfolioWindowsOf&) = delete;
};

using PortfolioWindows = PortfolioWindowsOf<>;
