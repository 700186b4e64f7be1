#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build briefly over a copy of its seed corpus; fails on any finding.
#   scripts/run-fuzzers.sh <build folder> [seconds per target, default 5]
# The corpora in tests/fuzz/<target>/ are only read: new inputs and crash files go to a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?Usage: run-fuzzers.sh <build folder> [seconds per target]}
seconds=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for source in tests/fuzz/fuzz_*.cpp; do
  target=$(basename "$source" .cpp)
  binary="$build/tests/fuzz/$target"
  if [ ! -x "$binary" ]; then
    echo "Fuzz target $target was not built (expected $binary)." >&2
    status=1
    continue
  fi
  corpus="$work/$target/corpus"
  artifacts="$work/$target/artifacts/"
  mkdir -p "$corpus" "$artifacts"
  if [ -d "tests/fuzz/$target" ]; then
    cp -R "tests/fuzz/$target/." "$corpus/"
  fi
  echo "== $target (${seconds}s)"
  # close_fd_mask=1 silences the decoders' standard-output lines; findings are reported on standard error.
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -close_fd_mask=1 \
      -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" 2>"$work/$target/log"; then
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/$target/log" || true
  else
    echo "Fuzz target $target found a problem:" >&2
    tail -n 60 "$work/$target/log" >&2
    for artifact in "$artifacts"*; do
      [ -e "$artifact" ] && echo "Input: $(od -An -tx1 "$artifact" | tr -d ' \n' | head -c 2000)" >&2
    done
    status=1
  fi
done
exit $status
