#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, and beside them every benchmark once
# on small data. Then runs every test once more in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, beside each fuzz target of that build for a few seconds (the fuzz runs merge
# the inputs that reach new code into their corpus in tests/fuzz/: commit them, so the next run starts
# from there). The sanitizer build compiles beside the first build and its tests at the lowest
# priority, so it takes only the processor time they leave.
#   ./test.sh --quick   skips the sanitizer leg.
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
# The real-window tests each take one of the displays a resource file offers (tests/realwindow/CMakeLists.txt).
displays=$(mktemp)
sanitizer_build=""
sanitizer_build_log=""
clean_up() {
  if [ -n "$sanitizer_build" ]; then kill -- -"$sanitizer_build" 2>/dev/null || true; fi
  rm -f "$displays" "$sanitizer_build_log"
}
trap clean_up EXIT
offer_displays() {
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": [{"id": "0", "slots": %d}]}]}\n' \
    "$1" >"$displays"
}
# A real-window test keeps about half a processor busy, so a quarter more tests than processors run at
# once. A test that hangs fails after five minutes instead of holding the run for CTest's default 25.
test_options=(--output-on-failure -j "$((jobs + (jobs + 3) / 4))" --timeout 300 --resource-spec-file "$displays")

bash scripts/install-deps.sh

cmake -S . -B build "${QW_BUILD_OPTIONS[@]}" >/dev/null
if ! $quick; then
  cmake -S . -B build-asan "${QW_SANITIZER_BUILD_OPTIONS[@]}" >/dev/null
  sanitizer_build_log=$(mktemp)
  # Its own process group, so that leaving early (a failed build or test) stops all of its compilers.
  set -m
  nice -n 19 cmake --build build-asan -j "$jobs" >"$sanitizer_build_log" 2>&1 &
  sanitizer_build=$!
  set +m
fi

echo "== Build (RelWithDebInfo)"
cmake --build build -j "$jobs"
echo "== Tests, every benchmark once on small data"
# In this build a real-window test spends most of its time waiting for the program: as many run at once
# as there are processors.
offer_displays "$jobs"
ctest --test-dir build "${test_options[@]}"

if $quick; then
  exit 0
fi

echo "== Sanitizer build (with the fuzz targets), begun beside the first build"
# Nothing of the first leg is left to yield to: the rest of the build runs at the usual priority, or on a
# machine that other work keeps busy it would get almost no processor time and never end. Ninja runs each
# compiler in a process group of its own, so the whole tree is raised: those running now, and through
# Ninja those it starts later. Lowering a niceness needs root (as in CI); elsewhere the build goes on as
# it is.
raise_to_usual_priority() {
  local generation=("$1") tree=()
  while [ ${#generation[@]} -gt 0 ]; do
    tree+=("${generation[@]}")
    mapfile -t generation < <(pgrep -P "$(IFS=,; echo "${generation[*]}")" || true)
  done
  renice -n 0 -p "${tree[@]}" >/dev/null 2>&1 || true
}
raise_to_usual_priority "$sanitizer_build"
if ! wait "$sanitizer_build"; then
  sanitizer_build=""
  cat "$sanitizer_build_log"
  echo "The sanitizer build failed (its output is above)." >&2
  exit 1
fi
sanitizer_build=""
cat "$sanitizer_build_log"
echo "== Sanitizer tests, the fuzz targets"
# Under the sanitizers the program keeps a processor busy for longer: half as many real-window tests as
# processors run at once, and the other processors run the tests that keep a processor busy.
offer_displays $(((jobs + 1) / 2))
# A quarantine of 64 MB instead of 256 keeps freed memory from reuse long enough for the use-after-free a
# test meets, and spares each process the page faults of touching 192 MB more: the leg takes about a sixth
# less processor time.
env ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/leak-suppressions.txt" \
    ctest --test-dir build-asan "${test_options[@]}"
