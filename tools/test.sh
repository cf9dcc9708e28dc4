#!/usr/bin/env bash
# Sets up, builds and runs every test: a normal build, the repeatable fuzz
# pass of both fuzz targets (tools/fuzz_ci.sh: fixed seeds, fixed run
# counts), then a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

tools/fuzz_ci.sh

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DBRINDLEFALL_SANITIZE=ON -DBRINDLEFALL_BENCH=OFF
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
