#!/usr/bin/env bash
# Sets up, builds and starts the game from data/.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target brindlefall
cd data
exec ../build/brindlefall "$@"
