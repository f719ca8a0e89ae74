#pragma once

#include "models/binomial/model/binomial_session.h"
#include "models/brownian/model/brownian_session.h"
#include "models/fdm/model/fdm_session.h"
#include "models/heston/model/heston_session.h"
#include "models/interest/model/rate_session.h"
#include "models/portfolio/model/portfolio_session.h"

// The state of every model, one session each. The program makes them before its windows and
// hands each window its model's session; they live until the windows are gone.
struct ModelSessions {
    RateSession rate;
    BinomialSession binomial;
    FdmSession fdm;
    PortfolioSession portfolio;
    BrownianSession brownian;
    HestonSession heston;
};
