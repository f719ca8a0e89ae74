#pragma once

#include "models/heston/model/heston_model.h"

// The Heston window's starting values, for the benchmarks that time its sweep and its theory
// line and for the tests: V0 = 0.04, S0 = 104, r = 0.05, lambda = 0.01, kappa = 1.5, theta = 0.04,
// h = 0.002740, tau = 0.25; rho from -0.5 in 20 steps of 0.05, gamma from 0 in 10 steps of 0.2.
inline HestonModel default_model() {
    HestonModel m;
    m.initial_variance = 0.04;
    m.initial_price = 104;
    m.rate = 0.05;
    m.lambda = 0.01;
    m.kappa = 1.5;
    m.theta = 0.04;
    m.h_step = 0.002740;
    m.tau = 0.25;
    return m;
}

inline HestonGrid default_grid() {
    HestonGrid g;
    g.rho_from = -0.5;
    g.rho_step = 0.05;
    g.last_rho = 20;
    g.gamma_from = 0;
    g.gamma_step = 0.2;
    g.last_gamma = 10;
    return g;
}
