#!/usr/bin/env bash
# Fuzzes every target of a libFuzzer build (the `fuzz` preset) for a while
# each, starting from the seed corpus, and prints each target's figures.
# New inputs go to a scratch folder, not into the committed corpus; a crash
# leaves its input in the build folder and fails the run.
#   fuzz/run-fuzzers.sh [BUILD_DIR] [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/fuzz}
seconds=${2:-60}
[[ -x "$build_dir/fuzz/source_fuzzer" ]] || {
  echo "no libFuzzer build in $build_dir: make fuzz installs clang and builds it (preset fuzz)" >&2
  exit 2
}

for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  scratch="$build_dir/fuzz/$target-corpus"
  mkdir -p "$scratch"
  echo "fuzzing $target for ${seconds}s"
  if ! "$build_dir/fuzz/$target" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
      -artifact_prefix="$build_dir/fuzz/$target-" "$scratch" "$corpus" >"$build_dir/fuzz/$target.log" 2>&1; then
    tail -n 60 "$build_dir/fuzz/$target.log"
    echo "$target failed; the input is in $build_dir/fuzz/$target-*" >&2
    exit 1
  fi
  grep -E '^(Done|stat::(number_of_executed_units|average_exec_per_sec|new_units_added))' "$build_dir/fuzz/$target.log"
done
