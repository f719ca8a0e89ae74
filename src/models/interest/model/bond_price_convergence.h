#pragma once

#include "models/interest/model/path_model.h"
#include "models/interest/model/path_price_mean.h"
#include "models/interest/model/rate_store.h"

#include <functional>
#include <optional>
#include <vector>

// How the Monte Carlo estimate of a bond price settles as paths are added, and the value it
// settles on.
//
// Path k prices the nominal paid at time 10 at X_k = nominal * exp(-dt * sum (r_c - s)) (see
// path_price_mean). The estimate from the first k paths is their mean, with the standard error
// sd_k / sqrt(k), sd_k the sample standard deviation of X_1..X_k. Once sd_k has settled near
// the spread of the prices themselves the error falls like k^(-1/2): four times the paths for
// half the error. The mean of all the paths is the one the short-rate window's theory line and
// the price window's "calc mean" show.

// Element k - 1 is the estimate from paths 1..k, for k = 1..sim_count; empty without paths.
// A price beyond the double range throws EOverflow.
std::vector<PathPriceMean> running_price_mean(const RateStore& store,
                                              const std::function<RowDiscount(int k)>& discount_of,
                                              double nominal, RateSums* sums = nullptr);

// The process every stored path was simulated with; nothing when there is no path or when the
// paths differ in model or in a parameter their model uses (then no one value is estimated).
std::optional<PathModel> common_process(const RateStore& store);

// The value the stored paths estimate, where it is known in closed form.
enum class PathsLimit {
    NoPaths,       // nothing stored
    Mixed,         // paths of several models or parameters: no single closed form
    NoClosedForm,  // Rendleman-Bartter and Hull-White
    NegativeStart, // Cox-Ingersoll-Ross from a negative rate, where sqrt(r) has no meaning
    Value,
};

struct PathsClosedForm {
    PathsLimit kind = PathsLimit::NoPaths;
    PathModel process; // the paths' process, unless NoPaths or Mixed
    double value = 0;  // nominal * P(T) when kind is Value
};

// nominal * P(T) for the paths' process, the paths discounted at r - shift. A value beyond the
// double range throws EOverflow.
PathsClosedForm paths_closed_form(const RateStore& store, double nominal, double shift,
                                  double maturity);
