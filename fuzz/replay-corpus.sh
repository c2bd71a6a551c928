#!/usr/bin/env bash
# Replays each named fuzz target's seed corpus: replay-corpus.sh BIN_DIR CORPUS_DIR NAME...
# Fails when a target lacks seeds or breaks an invariant on one of them.
set -euo pipefail
bin=$1 corpus=$2
shift 2
for name in "$@"; do
  [[ -d $corpus/$name ]] || { echo "no seed corpus for fuzz_$name in $corpus/$name" >&2; exit 1; }
  "$bin/fuzz_$name" "$corpus/$name"
done
