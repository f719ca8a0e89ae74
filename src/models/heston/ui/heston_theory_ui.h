#pragma once

#include "models/heston/model/heston_analytic.h"
#include "models/heston/model/heston_model.h"
#include "models/heston/ui/heston_stale_ui.h"

#include <QString>

#include <optional>
#include <vector>

class Tfreq;

// The theory line of the Heston window: at the grid point the track bars select, the
// semi-analytic Heston value of the displayed option and the risk-neutral probability of ending
// in the money, beside the Monte Carlo estimates of the point's runs with their standard errors.
// The Monte Carlo figures count every run, those beyond the table's range at their exact
// prices; where runs fell outside the range the line also gives the table's own figures (the
// window's labels), which leave them out. A semi-analytic value whose integral did not settle
// is not shown: the line says so with the error estimate.
struct HestonTheoryInputs {
    HestonModel model; // the values the last "Monte Carlo" read
    HestonGrid grid;   // its grid of rho and gamma
    int rho_index = 0;
    int gamma_index = 0;
    double strike = 0;
    bool call = true;
    HestonQuadrature quadrature; // narrowed by tests only
    // The boxes that no longer give what the last run read, and the model as the boxes now give
    // it (set when a box of the model differs). The semi-analytic value follows the boxes, so a
    // step shows its effect at once; the Monte Carlo figures stay the last run's and the line
    // names the values they were made with.
    std::vector<HestonChange> changes;
    std::optional<HestonModel> typed;
};

// A grid coordinate (rho or gamma) as the window writes it.
QString heston_coordinate_text(double value);

// Never throws: a value that cannot be had is said in the text.
QString heston_theory_text(const HestonTheoryInputs& in, const Tfreq& table);
