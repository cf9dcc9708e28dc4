#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz_resources, fuzz_pixels) with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer in the build folder given
# (relative to the repository root), with any further compiler flags given
# after it. Used by tools/fuzz.sh and tools/fuzz_ci.sh; fails when clang or
# a library is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: tools/fuzz_build.sh <build folder> [compiler flag...]}
shift
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined $*" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DBRINDLEFALL_FUZZ=ON -DBRINDLEFALL_TESTS=OFF -DBRINDLEFALL_BENCH=OFF >/dev/null
cmake --build "$build" -j4 --target fuzz_resources fuzz_pixels
