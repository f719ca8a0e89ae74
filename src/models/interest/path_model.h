#pragma once

#include "models/interest/short_rate.h"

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

// Which of the parameters the model's dynamics use: b only as the level of Vasicek and
// Cox-Ingersoll-Ross, the drawn level only under Hull-White.
bool uses_b(RateModel model);
bool uses_tendency(RateModel model);

// The same model with the same values of every parameter that model uses (a change of b does
// not change a Merton path).
bool same_process(const PathModel& x, const PathModel& y);
