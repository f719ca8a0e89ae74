/*
 * Trims a column range to the row: 1990..2100 becomes 1990..2000, and 2100..2200 comes out empty.
 */
#include "models/interest/model/column_row.h"

#include <algorithm>

ColumnRange clamp_columns(int first, int last) {
    return ColumnRange{std::max(first, 0), std::min(last, max_column)};
}
