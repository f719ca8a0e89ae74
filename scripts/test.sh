#!/usr/bin/env bash
# Installs what is missing, builds and runs every test:
#  1. a bounded fuzz run of the number-text parser (libFuzzer with AddressSanitizer),
#  2. the whole GoogleTest suite under Qt's offscreen platform,
#  3. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer; any report
#     fails the run.
# SKIP_SANITIZERS=1 leaves out step 3 for a quick local run.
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
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)

if [ "${SKIP_SANITIZERS:-0}" != 1 ]; then
  echo "Sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer)"
  BUILD_DIR=build-asan scripts/build.sh -DQUILLON_SANITIZE=ON -DQUILLON_BUILD_BENCH=OFF
  cd build-asan
  QT_QPA_PLATFORM=offscreen \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j2
fi
