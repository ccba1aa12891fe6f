#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds each, starting from its seed corpus
# (fuzz/corpus/<name>/ when present). Fails when a target finds a crash.
set -euo pipefail
build=${1:?build folder}
seconds=${2:-10}
src=$(cd "$(dirname "$0")/.." && pwd)
status=0
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target"); name=${name#fuzz_}
  work=$(mktemp -d)
  corpus=("$work")
  [ -d "$src/fuzz/corpus/$name" ] && corpus+=("$src/fuzz/corpus/$name")
  echo "fuzz $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$work/" \
        "${corpus[@]}" >"$work/log" 2>&1; then
    tail -n 40 "$work/log"
    status=1
  fi
  rm -rf "$work"
done
exit $status
