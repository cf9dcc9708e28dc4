#!/usr/bin/env bash
# The fuzz pass of CI (tools/test.sh), the same every time it runs: builds
# the fuzz targets in build-fuzz-ci, replays each target's own regressions
# (tests/fuzz/regressions/<target>/) and committed corpus through it, then
# fuzzes each target from its committed corpus with a fixed seed for a
# fixed number of runs in one process, both targets side by side
# (about 30 s on 2 cores). Fails on the first crash, sanitizer report or
# leak, leaving the input in build-fuzz-ci/crashes/; prints each target's
# final coverage, which two runs of one commit on one machine reproduce.
# For open-ended exploration use tools/fuzz.sh.
set -euo pipefail
shopt -s nullglob
cd "$(dirname "$0")/.."
root=$PWD

# Nothing may depend on where ASLR puts things: UBSan's vptr check keeps a
# cache indexed by vtable addresses, and the stack-depth coverage feature
# sees the alignment of the stack, so both would make two runs take
# different paths.
tools/fuzz_build.sh build-fuzz-ci -fno-sanitize=vptr -fno-sanitize-coverage=stack-depth
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
rm -rf build-fuzz-ci/crashes build-fuzz-ci/logs
mkdir -p build-fuzz-ci/crashes build-fuzz-ci/logs
work=$(mktemp -d /tmp/brindlefall-fuzz-ci.XXXXXX)
trap 'rm -rf "$work"' EXIT

# target seed-corpus dictionary seed runs max-len
targets=(
  "fuzz_resources tests/fuzz/corpus tests/fuzz/resources.dict 1 60000 8192"
  # 8218 bytes: the mode byte, two 11-byte outlines, 3 bytes of placement
  # and two 64x64 images.
  "fuzz_pixels tests/fuzz/corpus_pixels tests/fuzz/pixels.dict 1 30000 8218"
)

fuzz_one() {
  local target=$1 seeds=$2 dict=$3 seed=$4 runs=$5 max_len=$6
  local binary=build-fuzz-ci/tests/fuzz/$target
  "$binary" -artifact_prefix="build-fuzz-ci/crashes/$target-" tests/fuzz/regressions/"$target"/* "$seeds"/* || return
  # New inputs go to an empty folder of our own, never into the committed
  # corpus, and are not read back (-reload=0): the run depends on nothing
  # but the seed and the committed files. -use_cmp=0: libFuzzer's compare
  # tables hold pointer values too, which ASLR changes from run to run.
  mkdir "$work/$target"
  "$binary" -seed="$seed" -runs="$runs" -max_len="$max_len" -reload=0 -use_cmp=0 -print_final_stats=1 \
    -dict="$dict" -artifact_prefix="build-fuzz-ci/crashes/$target-" "$work/$target" "$seeds"
}

pids=()
for entry in "${targets[@]}"; do
  read -r target rest <<<"$entry"
  # shellcheck disable=SC2086
  fuzz_one "$target" $rest >"build-fuzz-ci/logs/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  read -r target seeds dict seed runs max_len <<<"${targets[$i]}"
  log=build-fuzz-ci/logs/$target.log
  if wait "${pids[$i]}"; then
    echo "$target: seed $seed, $runs runs: $(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[0-9a-zA-Z]*' "$log" | tail -1)," \
      "$(grep -o 'new_units_added: *[0-9]*' "$log" | tr -s ' ')"
  else
    status=1
    echo "FAIL: $target (seed $seed, $runs runs); the end of $log:" >&2
    tail -n 60 "$log" >&2
    ls build-fuzz-ci/crashes >&2
  fi
done
exit $status
