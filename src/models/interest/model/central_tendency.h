#pragma once

#include "models/interest/model/rate_store.h"

// The Hull-White level theta per pixel column, drawn freehand with the mouse. A stroke from
// column L to column X sets theta[X] to the rate at the pointer and fills the columns between
// on the straight segment:
//   theta[j] = theta[L] + (theta[X] - theta[L]) * (j - L) / (X - L),   L < j < X.
// A stroke leftwards or within one column fills nothing between. Columns outside
// 0..max_column are ignored: a pointer there stores nothing, and a stroke that starts there
// fills nothing between, since its starting level is unknown.
void draw_tendency_segment(RateRow& theta, int last_column, int column, double rate);
