#!/usr/bin/env bash
# Runs one benchmark executable once, on small data (QW_BENCH_SMOKE, see bench/BenchSupport.h), as a smoke
# test: a crash or a benchmark that ends with an error (one that found or laid out nothing) fails it. Its
# figures mean nothing. CTest runs it for every benchmark executable, labelled "benchmark"
# (bench/CMakeLists.txt).
#   scripts/run-benchmark-once.sh <benchmark executable>
set -euo pipefail

executable=${1:?Usage: run-benchmark-once.sh <benchmark executable>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QW_BENCH_SMOKE=1

if ! "$executable" --benchmark_min_time=0 --benchmark_out="$work/result.json" --benchmark_out_format=json; then
  echo "The benchmark executable $(basename "$executable") failed its single run."
  exit 1
fi
if grep -q '"error_occurred": true' "$work/result.json"; then
  echo "A benchmark of $(basename "$executable") ended with an error (see its line above)."
  exit 1
fi
