#!/usr/bin/env bash
# Installs what is missing, builds and runs every test:
#  1. GCC, benchmarks included, warnings as errors: bounded fuzz runs of the number-text parser
#     and of the lesson reader (libFuzzer with AddressSanitizer), then the whole GoogleTest suite
#     under Qt's offscreen platform;
#  2. the same suite built with clang, warnings as errors;
#  3. the same suite built with GCC and QUILLON_EXTENDED_AS_DOUBLE=ON, the extended type being a
#     plain double as on MSVC and arm64 macOS;
#  4. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer; any report
#     fails the run;
#  5. the pictures in docs/ were taken after the last change to their windows
#     (scripts/check_screenshots.sh; checked before step 1, failing after step 4).
# SKIP_SANITIZERS=1 leaves out step 4 and SKIP_PORTABILITY=1 steps 2 and 3 for a quick local run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# Checked first so that its note comes early; an out-of-date picture fails the run at the end.
echo "Screenshots"
screenshots_current=1
scripts/check_screenshots.sh || screenshots_current=0

run_suite() { # build folder
  (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
}

strict=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)

echo "GCC build"
CXX=g++ scripts/build.sh -DQUILLON_BUILD_BENCH=ON "${strict[@]}"
tests/numeric/fuzz/run_fuzz.sh "${FUZZ_SECONDS:-20}" > build/fuzz.log 2>&1 || {
  tail -40 build/fuzz.log
  echo "fuzzing parse_number failed"
  exit 1
}
grep -E 'stat::number_of_executed_units' build/fuzz.log || true
tests/shell/fuzz/run_fuzz.sh "${FUZZ_SECONDS:-20}" > build/fuzz-lesson.log 2>&1 || {
  tail -40 build/fuzz-lesson.log
  echo "fuzzing the lesson reader failed"
  exit 1
}
grep -E 'stat::number_of_executed_units' build/fuzz-lesson.log || true
run_suite build

if [ "${SKIP_PORTABILITY:-0}" != 1 ]; then
  echo "clang build"
  CXX=clang++ BUILD_DIR=build-clang scripts/build.sh "${strict[@]}"
  run_suite build-clang

  echo "GCC build with the extended type as a double"
  CXX=g++ BUILD_DIR=build-double scripts/build.sh -DQUILLON_EXTENDED_AS_DOUBLE=ON "${strict[@]}"
  run_suite build-double
fi

if [ "${SKIP_SANITIZERS:-0}" != 1 ]; then
  echo "Sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer)"
  CXX=g++ BUILD_DIR=build-asan scripts/build.sh -DQUILLON_SANITIZE=ON
  cd build-asan
  QT_QPA_PLATFORM=offscreen \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --output-on-failure -j2
  cd ..
fi

if [ "$screenshots_current" != 1 ]; then
  echo "The pictures in docs/ are out of date: see \"Screenshots\" at the start"
  exit 1
fi
