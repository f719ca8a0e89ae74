#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a bounded fuzz run of the number-text
# parser, then the whole GoogleTest suite under Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
tests/numeric/fuzz/run_fuzz.sh "${FUZZ_SECONDS:-20}" > build/fuzz.log 2>&1 || {
  tail -40 build/fuzz.log
  echo "fuzzing parse_number failed"
  exit 1
}
grep -E 'stat::number_of_executed_units' build/fuzz.log || true
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
