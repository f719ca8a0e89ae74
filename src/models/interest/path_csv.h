#pragma once

#include "models/interest/rate_store.h"
#include "numeric/csv_writer.h"

#include <functional>

enum class StoredRow { Rates, Prices };

// The stored short-rate paths or their bond price curves, one row per time column of `columns`
// and one column per stored path: column (the pixel column the value belongs to), t (years, as
// time_of_column gives it), then rate_1..rate_k or price_1..price_k for the k stored paths.
CsvTable stored_paths_csv(const RateStore& store, StoredRow which, ColumnRange columns,
                          const std::function<double(int)>& time_of_column);
