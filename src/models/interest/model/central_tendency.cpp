#include "models/interest/model/central_tendency.h"

#include "numeric/extended.h"

#include <algorithm>

namespace {
bool in_table(int column) {
    return column >= 0 && column <= max_column;
}
} // namespace

void draw_tendency_segment(RateRow& theta, int last_column, int column, double rate) {
    if (!in_table(column))
        return;
    theta[column] = rate;
    // Interpolating needs the level at the stroke's start; one outside the table is unknown.
    if (!in_table(last_column) || column - last_column < 2)
        return;
    const extended start = theta[last_column];
    const extended span = column - last_column;
    for (int j = last_column + 1; j < column; ++j)
        theta[j] = static_cast<double>(start + (rate - start) * (j - last_column) / span);
}
