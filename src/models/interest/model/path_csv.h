#pragma once

#include "models/interest/model/rate_store.h"
#include "numeric/csv_writer.h"

enum class StoredRow { Rates, Prices };

// The stored short-rate paths or their bond price curves, one row per column of `grid` from time
// 0 to time 10 and one column per stored path: column (the pixel column the value belongs to),
// t (years: the grid's time of the column, to 15 significant digits), then rate_1..rate_k or
// price_1..price_k for the k stored paths, every digit kept.
CsvTable stored_paths_csv(const RateStore& store, StoredRow which, const TimeGrid& grid);
