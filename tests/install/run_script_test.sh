#!/usr/bin/env bash
# scripts/run.sh builds the program alone, so that a first start waits for nothing else: the
# folder it configures is a Release build without tests or benchmarks, and the program it starts
# is a target of that build. Configures only (run.sh --configure-only): nothing is built.
# Usage: run_script_test.sh <source folder>
set -euo pipefail
source_dir=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

build=$tmp/build
program=$(BUILD_DIR=$build "$source_dir/scripts/run.sh" --configure-only) ||
  fail "scripts/run.sh --configure-only failed"
cache=$build/CMakeCache.txt
[ -f "$cache" ] || fail "run.sh configured nothing in $build"
value() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
[ "$(value CMAKE_BUILD_TYPE)" = Release ] ||
  fail "build type '$(value CMAKE_BUILD_TYPE)', not Release"
[ "$(value BUILD_TESTING)" = OFF ] || fail "BUILD_TESTING is '$(value BUILD_TESTING)', not OFF"
[ "$(value QUILLON_BUILD_BENCH)" = OFF ] || fail "benchmarks are on"

# What building the folder's default target would build: the program and its libraries only.
targets=$("$(value CMAKE_MAKE_PROGRAM)" -C "$build" -t targets all | sed 's/:.*//')
[[ "$program" == "$build"/* ]] || fail "run.sh starts $program, outside its build folder"
grep -qx "${program#"$build"/}" <<<"$targets" ||
  fail "run.sh starts $program, which the build does not make"
extra=$(grep -E '^(tests|bench)/' <<<"$targets" | head -5 || true)
[ -z "$extra" ] || fail "the run build also makes tests or benchmarks: $extra"
echo "run.sh configures a Release build of the program alone"
