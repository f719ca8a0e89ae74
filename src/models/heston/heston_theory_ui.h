#pragma once

#include "models/heston/heston_model.h"

#include <QString>

class Tfreq;

// The theory line of the Heston window: at the grid point the track bars select, the
// semi-analytic Heston value of the displayed option and the risk-neutral probability of ending
// in the money, beside the Monte Carlo estimates from the point's frequency table with their
// standard errors.
struct HestonTheoryInputs {
    HestonModel model; // the values the last "Monte Carlo" read
    HestonGrid grid;   // its grid of rho and gamma
    int rho_index = 0;
    int gamma_index = 0;
    double strike = 0;
    bool call = true;
};

// Never throws: a value that cannot be had is said in the text.
QString heston_theory_text(const HestonTheoryInputs& in, const Tfreq& table);
