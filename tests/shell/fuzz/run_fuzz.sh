#!/usr/bin/env bash
# Builds the lesson reader's fuzz target with clang's libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer included, every library instrumented) and runs it for a bounded time
# from the example lessons and a lesson of the target's own windows.
# Usage: tests/shell/fuzz/run_fuzz.sh [seconds]     (default 20)
# New inputs go to build/fuzz-lesson/corpus; the lessons in the repository are read only. Exits
# non-zero when the fuzzer finds a crash, a hang, a leak or a broken property.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
seconds=${1:-20}
out=${FUZZ_BUILD_DIR:-$root/build/fuzz-lesson}
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ=ON -DQUILLON_USE_CCACHE=ON >/dev/null
cmake --build "$out" --target lesson_fuzz
mkdir -p "$out/corpus" "$out/seeds"
cp "$root"/data/lessons/*.quillon "$out/seeds/"
fuzzer=$(find "$out" -name lesson_fuzz -type f -perm -u+x | head -1)
QT_QPA_PLATFORM=offscreen "$fuzzer" --write-seed="$out/seeds/own.quillon"
cd "$out"
QT_QPA_PLATFORM=offscreen "$fuzzer" -max_total_time="$seconds" -timeout=5 -max_len=65536 \
  -rss_limit_mb=4096 -print_final_stats=1 "$out/corpus" "$out/seeds"
