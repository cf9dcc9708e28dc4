#!/usr/bin/env bash
# Exploratory fuzzing, for a person at the machine (CI runs the repeatable
# tools/fuzz_ci.sh instead):
#   tools/fuzz.sh [seconds] [workers] [target...]
# Builds the fuzz targets in build-fuzz; then, for each target given
# (default: fuzz_resources and fuzz_pixels), replays its own regressions
# (tests/fuzz/regressions/<target>/) and fuzzes it for the given seconds
# (default 60) with a fresh random seed, in the given number of parallel
# processes (default 1; more use libFuzzer's -jobs/-workers and
# write their logs to build-fuzz/logs/). What each run learns is kept in
# build-fuzz/corpus/<target>/ for the next run.
#
# A crashing, leaking, hanging or too greedy input is written straight into
# tests/fuzz/regressions/<target>/ as crash-<hash> (or leak-, timeout-,
# oom-). Mend the fault, rename the file after what it shows, and commit
# both: this script and the CI fuzz pass replay that folder through its
# target, and the cl tests replay fuzz_resources' folder through the
# resource manager (resource_manager_test.cpp).
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
workers=${2:-1}
shift $(($# > 2 ? 2 : $#))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_resources fuzz_pixels)

tools/fuzz_build.sh build-fuzz
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p build-fuzz/logs

for target in "${targets[@]}"; do
  case $target in
    fuzz_resources) seeds=tests/fuzz/corpus dict=tests/fuzz/resources.dict max_len=8192 ;;
    fuzz_pixels) seeds=tests/fuzz/corpus_pixels dict=tests/fuzz/pixels.dict max_len=8218 ;;
    *) echo "unknown fuzz target '$target' (fuzz_resources or fuzz_pixels)" >&2; exit 2 ;;
  esac
  binary=$root/build-fuzz/tests/fuzz/$target
  regressions=(tests/fuzz/regressions/"$target"/*)
  [ ${#regressions[@]} -eq 0 ] || "$binary" "${regressions[@]}"
  mkdir -p "build-fuzz/corpus/$target" "tests/fuzz/regressions/$target"
  parallel=()
  [ "$workers" -gt 1 ] && parallel=(-jobs="$workers" -workers="$workers")
  # -jobs writes fuzz-<n>.log into the working folder.
  (cd build-fuzz/logs && "$binary" "${parallel[@]}" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -dict="$root/$dict" -artifact_prefix="$root/tests/fuzz/regressions/$target/" \
    "$root/build-fuzz/corpus/$target" "$root/$seeds")
done
