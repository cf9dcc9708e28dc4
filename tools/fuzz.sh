#!/usr/bin/env bash
# Builds the resource document fuzz target with clang in build-fuzz and runs
# it for the number of seconds given (default 60). New crashing inputs are
# left in build-fuzz/crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DBRINDLEFALL_FUZZ=ON -DBRINDLEFALL_TESTS=OFF -DBRINDLEFALL_BENCH=OFF
cmake --build build-fuzz -j4 --target fuzz_resources
mkdir -p build-fuzz/corpus build-fuzz/crashes
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Replays the kept regressions first, then explores from the seeds.
if compgen -G "tests/fuzz/regressions/*" >/dev/null; then
  build-fuzz/tests/fuzz/fuzz_resources -runs=0 tests/fuzz/regressions/*
fi
build-fuzz/tests/fuzz/fuzz_resources -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -dict=tests/fuzz/resources.dict -artifact_prefix=build-fuzz/crashes/ \
  build-fuzz/corpus tests/fuzz/corpus
