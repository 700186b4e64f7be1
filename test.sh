#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Then builds everything again with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test once more, and runs each fuzz target for a few seconds.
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

bash scripts/install-deps.sh

echo "== Build (RelWithDebInfo)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
echo "== Tests"
ctest --test-dir build --output-on-failure -j "$jobs"

if $quick; then
  exit 0
fi

echo "== Sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQW_SANITIZE=ON -DQW_HEADLESS_ONLY=OFF -DQW_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
echo "== Sanitizer tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ -f tests/fuzz/CMakeLists.txt ]; then
  echo "== Fuzz targets"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQW_FUZZ=ON \
    -DQW_HEADLESS_ONLY=ON -DQW_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target qw_fuzzers
  bash scripts/run-fuzzers.sh build-fuzz
fi
