#!/usr/bin/env bash
# Builds the fuzz targets with clang for libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-fuzz/, or $LANTERNA_FUZZ_BUILD_DIR), then
# runs each target for SECONDS (60 unless given) on a copy of its seed corpus in
# fuzz/corpus/, so that the inputs it finds never land in the committed corpus.
# Fails at the first crash, sanitizer report, broken invariant or slow input;
# the input that did it is kept in the build folder's fuzz-findings/ and named
# in the summary. One summary line per target, also kept in the build folder's
# fuzz-summary.log. $LANTERNA_FUZZ_JOBS sets the build's jobs (5 unless given).
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "usage: $0 [SECONDS]" >&2; exit 2; }
build=${LANTERNA_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${LANTERNA_FUZZ_JOBS:-5}

"$root/scripts/deps.sh" test
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DLANTERNA_FUZZ=ON -DLANTERNA_TESTS=OFF -DLANTERNA_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_targets

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
work=$(mktemp -d -t lanterna-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
findings=$build/fuzz-findings
mkdir -p "$findings"
summary=$build/fuzz-summary.log
: >"$summary"

for seeds in "$root"/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  corpus=$work/$name
  mkdir -p "$corpus"
  cp "$seeds"* "$corpus"/
  log=$findings/$name.log
  # -timeout: one input running this long counts as a hang.
  if "$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$findings/$name-" "$corpus" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$name: ok, ${runs:-?} runs in ${seconds} s, corpus $(ls "$seeds" | wc -l) -> $(ls "$corpus" | wc -l) inputs" |
      tee -a "$summary"
  else
    artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
    {
      echo "fuzz_$name: FAILED, input ${artifact:-(none written)}, log $log"
      grep -m1 -E 'invariant broken|runtime error|ERROR: ' "$log" || tail -5 "$log"
    } | tee -a "$summary"
    exit 1
  fi
done
