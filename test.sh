#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Then builds everything again with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test
# once more, runs every benchmark once on small data, and runs each fuzz target of that build for a few
# seconds, merging the inputs that reach new code into its corpus in tests/fuzz/ (commit them, so the
# next run starts from there).
#   ./test.sh --quick   skips the sanitizer and fuzz legs.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/build-env.sh

quick=false
for argument in "$@"; do
  case "$argument" in
    --quick) quick=true ;;
    *) echo "Unknown option: $argument" >&2; exit 2 ;;
  esac
done

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# A test that hangs fails after five minutes instead of holding the run for CTest's default 25.
test_options=(--output-on-failure -j "$jobs" --timeout 300)

bash scripts/install-deps.sh

echo "== Build (RelWithDebInfo)"
cmake -S . -B build "${QW_BUILD_OPTIONS[@]}" >/dev/null
cmake --build build -j "$jobs"
echo "== Tests"
ctest --test-dir build "${test_options[@]}"

if $quick; then
  exit 0
fi

echo "== Sanitizer build (with the fuzz targets)"
cmake -S . -B build-asan "${QW_SANITIZER_BUILD_OPTIONS[@]}" >/dev/null
cmake --build build-asan -j "$jobs"
echo "== Sanitizer tests"
sanitizer_environment=(ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
                       LSAN_OPTIONS="suppressions=$PWD/tests/leak-suppressions.txt")
env "${sanitizer_environment[@]}" ctest --test-dir build-asan "${test_options[@]}"
echo "== Sanitizer benchmarks (each once, on small data)"
env "${sanitizer_environment[@]}" bash scripts/run-benchmarks-once.sh build-asan
echo "== Fuzz targets"
bash scripts/run-fuzzers.sh build-asan
