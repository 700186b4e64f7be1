#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, and beside them every benchmark once
# on small data. Then runs every test once more in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, beside each fuzz target of that build for a few seconds (the fuzz runs merge
# the inputs that reach new code into their corpus in tests/fuzz/: commit them, so the next run starts
# from there). The two builds compile at once and each build's tests start as soon as it is done, so the
# tests of one fill the processor time the other leaves. The sanitizer leg, the longer of the two, goes
# first: its build compiles ahead of the first build, whose compilers run at a lower priority.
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
# The real-window tests each take one of the displays a resource file offers (tests/realwindow/CMakeLists.txt);
# each leg has its own file.
displays=$(mktemp)
sanitizer_displays=$(mktemp)
sanitizer_leg=""
sanitizer_log=""
clean_up() {
  if [ -n "$sanitizer_leg" ]; then kill -- -"$sanitizer_leg" 2>/dev/null || true; fi
  rm -f "$displays" "$sanitizer_displays" "$sanitizer_log"
}
trap clean_up EXIT
offer_displays() {
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": [{"id": "0", "slots": %d}]}]}\n' \
    "$2" >"$1"
}
# A real-window test keeps about half a processor busy, so a quarter more tests than processors run at
# once. A test that hangs fails after five minutes instead of holding the run for CTest's default 25.
test_options=(--output-on-failure -j "$((jobs + (jobs + 3) / 4))" --timeout 300)

bash scripts/install-deps.sh

cmake -S . -B build "${QW_BUILD_OPTIONS[@]}" >/dev/null
if ! $quick; then
  cmake -S . -B build-asan "${QW_SANITIZER_BUILD_OPTIONS[@]}" >/dev/null
  # Under the sanitizers the program keeps a processor busy for longer: half as many real-window tests as
  # processors run at once, and the other processors run the tests that keep a processor busy.
  offer_displays "$sanitizer_displays" $(((jobs + 1) / 2))
  sanitizer_log=$(mktemp)
  # Its own process group, so that leaving early (a failed build or test) stops all of it.
  set -m
  (
    if ! cmake --build build-asan -j "$jobs"; then
      echo "The sanitizer build failed (its output is above)." >&2
      exit 1
    fi
    echo "== Sanitizer tests, the fuzz targets"
    # A quarantine of 64 MB instead of 256 keeps freed memory from reuse long enough for the use-after-free
    # a test meets, and spares each process the page faults of touching 192 MB more: the leg takes about a
    # sixth less processor time.
    env ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS="suppressions=$PWD/tests/leak-suppressions.txt" \
        ctest --test-dir build-asan "${test_options[@]}" --resource-spec-file "$sanitizer_displays"
  ) >"$sanitizer_log" 2>&1 &
  sanitizer_leg=$!
  set +m
fi

echo "== Build (RelWithDebInfo)"
nice -n 5 cmake --build build -j "$jobs"
echo "== Tests, every benchmark once on small data"
# In this build a real-window test spends most of its time waiting for the program: as many run at once
# as there are processors.
offer_displays "$displays" "$jobs"
ctest --test-dir build "${test_options[@]}" --resource-spec-file "$displays"

if $quick; then
  exit 0
fi

echo "== Sanitizer build (with the fuzz targets) and its tests, begun beside the first build"
sanitizer_status=0
wait "$sanitizer_leg" || sanitizer_status=$?
sanitizer_leg=""
cat "$sanitizer_log"
exit "$sanitizer_status"
