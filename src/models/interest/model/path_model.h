#pragma once

#include "models/interest/model/short_rate.h"

#include <cstdint>

// What a stored path was simulated with: the model, its parameters and, for Hull-White, which
// drawing of the central tendency it followed. Paths made with the same process can be averaged
// and set beside one closed form; paths of different processes cannot.
struct PathModel {
    RateModel model = RateModel::Vasicek;
    double r0 = 0;
    double a = 0;
    double b = 0;
    double sigma = 0;
    // Counts the changes of the hand-drawn Hull-White level; the paths of other models ignore it.
    std::uint32_t tendency_revision = 0;
};

// How a price curve is made from its path: a price at time 0 rolled up, or a nominal at time 10
// discounted back, with the shift lambda of the driving increments and the sigma it is divided
// by (the panel's sigma when the curve was made, which may differ from the path's own).
enum class PriceCurveKind { RollUp = 0, DiscountBack = 1 };

struct PriceSettings {
    PriceCurveKind kind = PriceCurveKind::DiscountBack;
    double lambda = 0;
    double sigma = 0;
    double start = 0; // the price rolled up, or the nominal discounted back

    bool operator==(const PriceSettings&) const = default;
};

// Which of the parameters the model's dynamics use: b only as the level of Vasicek and
// Cox-Ingersoll-Ross, the drawn level only under Hull-White.
bool uses_b(RateModel model);
bool uses_tendency(RateModel model);

// The same model with the same values of every parameter that model uses (a change of b does
// not change a Merton path).
bool same_process(const PathModel& x, const PathModel& y);
