#!/usr/bin/env bash
# Configures and builds everything into build/ (or $BUILD_DIR); extra arguments go to CMake.
# Compiles through ccache when it is installed. CONFIGURE_ONLY=1 stops after configuring.
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths inside the checkout reach the cache relative to it, so a second clone of the same tree
# (another folder, a CI run) reuses the objects compiled in the first. Set by the caller, they
# stay as they are.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DQUILLON_USE_CCACHE=ON "$@" >/dev/null
[ "${CONFIGURE_ONLY:-0}" = 1 ] && exit 0
cmake --build "$build_dir"
