#!/usr/bin/env bash
# Builds the parse_number fuzz target with clang's libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer included) and runs it for a bounded time from the seed corpus.
# Usage: tests/numeric/fuzz/run_fuzz.sh [seconds]     (default 20)
# Needs clang++ and libclang-rt-14-dev. New inputs go to build/fuzz/corpus; the seeds in the
# repository are read only. Exits non-zero when the fuzzer finds a crash or a broken property.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
seconds=${1:-20}
out=${FUZZ_BUILD_DIR:-$root/build/fuzz}
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root/src" "$here/parse_number_fuzz.cpp" "$root/src/numeric/parse_number.cpp" \
  "$root/src/numeric/decimal_text.cpp" \
  -o "$out/fuzz_parse_number"
cd "$out"
./fuzz_parse_number -max_total_time="$seconds" -timeout=5 -max_len=8192 \
  -print_final_stats=1 "$out/corpus" "$here/corpus"
