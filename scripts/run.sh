#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests, no benchmarks) as a Release build
# in build-run/ (or $BUILD_DIR) and starts it; further arguments go to the program.
#
#   scripts/run.sh --configure-only   configures the build folder as a run would, prints the path
#                                     of the program it would start and stops (no package check,
#                                     no build)
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build-run} BUILD_TYPE=Release
program=$BUILD_DIR/src/shell/quillon
options=(-DBUILD_TESTING=OFF -DQUILLON_BUILD_BENCH=OFF)
if [ "${1:-}" = --configure-only ]; then
  CONFIGURE_ONLY=1 scripts/build.sh "${options[@]}"
  echo "$program"
  exit 0
fi
scripts/setup.sh
scripts/build.sh "${options[@]}"
exec "$program" "$@"
