#!/usr/bin/env bash
# Runs every benchmark executable of a build once, on small data (QW_BENCH_SMOKE, see bench/BenchSupport.h),
# as a smoke test: a crash, a sanitizer or leak report, or a benchmark that ends with an error (one that
# found or laid out nothing) fails the run. The figures mean nothing; it runs the executables one after
# another and prints each one's time.
#   scripts/run-benchmarks-once.sh <build folder>
# The sanitizer options come from the caller's environment (test.sh sets the same as for its tests).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?Usage: run-benchmarks-once.sh <build folder>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QW_BENCH_SMOKE=1

shopt -s nullglob
executables=("$build"/bench/bench_*)
if ((${#executables[@]} == 0)); then
  echo "No benchmark executable in $build/bench: configure the build with -DQW_BENCH=ON." >&2
  exit 1
fi

passed=0
failed=0
for executable in "${executables[@]}"; do
  [[ -x $executable && -f $executable ]] || continue
  name=$(basename "$executable")
  started=$SECONDS
  if "$executable" --benchmark_min_time=0 --benchmark_out="$work/$name.json" --benchmark_out_format=json \
      >"$work/$name.log" 2>&1 && ! grep -q '"error_occurred": true' "$work/$name.json"; then
    echo "Benchmark $name ran once: passed ($((SECONDS - started)) s)"
    passed=$((passed + 1))
  else
    echo "Benchmark $name ran once: FAILED ($((SECONDS - started)) s); its output:"
    cat "$work/$name.log"
    failed=$((failed + 1))
  fi
done
if ((failed > 0)); then
  echo "$failed of $((passed + failed)) benchmark executables failed their single run."
  exit 1
fi
echo "All $passed benchmark executables ran once without a fault."

