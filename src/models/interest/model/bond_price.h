#pragma once

#include "models/interest/model/rate_store.h"

// Bond price curves along a short-rate path r_c (one column per step of length dt).
//
// The driving increments may be shifted by lambda (a market price of risk): per step the
// shift is s = sqrt(dt) * lambda / sigma. A curve either rolls a price at time 0 forward,
//   P_{c+1} = P_c * exp(dt * r_c - s),                        P_{c0} = price,
// or discounts a nominal paid at time 10 back,
//   P_{c-1} = P_c * exp(-dt * (r_c - s)),                     P_{c1} = nominal,
// so the discounted price at time 0 is nominal * exp(-dt * sum_{c0 < c <= c1} (r_c - s)).

// s = sqrt(dt) * lambda / sigma. No shift (lambda = 0) is 0 whatever sigma is, since a path
// without noise still has a well-defined price; lambda != 0 with sigma = 0 divides by zero.
double increment_shift(double dt, double lambda, double sigma);

// Fills prices[c] for the columns of `range` from rates[c]; `start` is the price at the first
// column (roll up) or the nominal at the last (discount back). Each column first takes the
// current price, then the price moves on by that column's rate.
void price_curve(PriceCurveKind kind, double dt, double shift, double start, const RateRow& rates,
                 ColumnRange range, RateRow& prices);

// The curve of a row of rates made on `grid`, with the settings of `in`.
void price_curve(const PriceSettings& in, const TimeGrid& grid, const RateRow& rates,
                 RateRow& prices);

// The mean price at time 0 over the stored simulations 1..count: each row's price at the first
// column of its own time grid. No simulation makes it 0 / 0, an invalid operation.
double mean_price(const RateStore& store);
