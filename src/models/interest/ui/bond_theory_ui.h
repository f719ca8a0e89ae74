#pragma once

#include "models/interest/model/path_price_mean.h"
#include "models/interest/model/rate_store.h"
#include "models/interest/model/short_rate.h"

#include <QString>

#include <cstdint>

// The theory line of the short-rate window: the closed-form price of the nominal paid at time
// 10 for the models that have one (Vasicek, Cox-Ingersoll-Ross, Merton), discounted at the rate
// less the shift that "dBt shift" applies to the paths, beside the mean discounted price of the
// stored paths and that mean's standard error. For the other models it says that no closed form
// exists.
//
// The closed form is always that of the model and parameters on the panel. The paths are set
// beside it only when every stored path was simulated with that same model and parameters:
// paths of several models or parameters have no one closed form to be compared with, and paths
// all simulated otherwise than the panel now says are named as such instead of being compared.
struct BondTheoryInputs {
    RateModel model = RateModel::Vasicek;
    // The edit boxes' texts: r0, a, b, sigma, the nominal and the shift lambda.
    QString r0, a, b, sigma, nominal, lambda;
    // The drawing of the Hull-White level that new paths would follow.
    std::uint32_t tendency_revision = 0;
    double dt = 0; // years per pixel column
    // The window's row sums, kept from one repaint to the next (none: every row is read).
    RateSums* sums = nullptr;
};

// The model's name as the theory lines write it: "Vasicek", "Hull-White".
QString bond_model_name(RateModel model);

// Never throws: a value that cannot be had is said in the text.
QString bond_theory_text(const BondTheoryInputs& in, const RateStore& store);
