#!/usr/bin/env bash
# Drives the real Quirewright binary in a real X server (Xvfb) the way a user does, with xdotool:
# start window, New, Save, Close, Open, Quit; checks the package on disk after each step.
#   real_window_test.sh <quirewright binary> <folder for screenshots and logs>
# Each step waits for a window by its title; a step that times out fails the test with a screenshot.
set -euo pipefail

binary=${1:?Usage: real_window_test.sh <quirewright binary> <output folder>}
output=${2:?Usage: real_window_test.sh <quirewright binary> <output folder>}
step_timeout=20

for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "The real-window test needs $tool (scripts/install-deps.sh installs it)." >&2; exit 1; }
done

rm -rf "$output"
mkdir -p "$output"
sandbox=$(mktemp -d)
documents="$sandbox/documents"
mkdir -p "$documents" "$sandbox/home" "$sandbox/runtime"
chmod 700 "$sandbox/runtime"

# The program gets a home of its own: settings, recent documents and working copies stay in the sandbox.
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/home/.config" XDG_DATA_HOME="$sandbox/home/.local/share"
export XDG_CACHE_HOME="$sandbox/home/.cache" XDG_RUNTIME_DIR="$sandbox/runtime"
unset QT_QPA_PLATFORM
working_copies="$XDG_DATA_HOME/Quirewright/WorkingCopies"

xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$sandbox"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the descriptor it is given.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x900x24 -nolisten tcp >"$output/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t "$step_timeout" -u "$display_fd" display_number
export DISPLAY=":$display_number"

screenshot() {
  xwd -root -silent >"$output/$1.xwd" 2>/dev/null || true
}

fail() {
  echo "FAILED: $*" >&2
  screenshot failure
  echo "Windows on screen:" >&2
  xdotool search --onlyvisible --name "" getwindowname %@ 2>/dev/null >&2 || true
  echo "Program output:" >&2
  tail -n 40 "$output/quirewright.log" >&2 || true
  exit 1
}

# Waits until a visible window has exactly this title, focuses it and prints its id.
wait_for_window() {
  local title=$1 window=""
  local deadline=$((SECONDS + step_timeout))
  while [ $SECONDS -lt $deadline ]; do
    window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
      xdotool windowfocus --sync "$window" 2>/dev/null || true
      echo "$window"
      return 0
    fi
    sleep 0.2
  done
  fail "no window titled \"$title\" appeared within $step_timeout s"
}

wait_until() {
  local description=$1
  shift
  local deadline=$((SECONDS + step_timeout))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$description"
    sleep 0.2
  done
}

is_sqlite_store() {
  [ -f "$1" ] && [ "$(head -c 15 "$1")" = "SQLite format 3" ]
}

no_working_copies_left() {
  [ -z "$(find "$working_copies" -mindepth 1 -maxdepth 1 -name '*.qwr' 2>/dev/null)" ]
}

# Types a path into the file dialog's name field and confirms it.
choose_in_panel() {
  local panel_title=$1 path=$2
  wait_for_window "$panel_title" >/dev/null
  xdotool type --delay 10 "$path"
  xdotool key Return
}

"$binary" >"$output/quirewright.log" 2>&1 &
app_pid=$!

echo "== The start window appears"
wait_for_window "Quirewright" >/dev/null
screenshot 01-start-window

echo "== File > New creates a package and opens its window"
xdotool key ctrl+n
choose_in_panel "Create a new document" "$documents/Biology"
wait_for_window "Biology" >/dev/null
screenshot 02-new-document
is_sqlite_store "$documents/Biology.qwr/contents.qwrsq" || fail "the new package has no store"
[ -d "$documents/Biology.qwr/Resources" ] || fail "the new package has no Resources folder"

echo "== Save and Close bring back the start window listing the document"
xdotool key ctrl+s
xdotool key ctrl+w
wait_for_window "Quirewright" >/dev/null
screenshot 03-closed
wait_until "the working copy of the closed document was not removed" no_working_copies_left
is_sqlite_store "$documents/Biology.qwr/contents.qwrsq" || fail "the closed package has no store"

echo "== File > Open opens the package chosen in the panel"
xdotool key ctrl+o
choose_in_panel "Open a document" "$documents/Biology.qwr"
wait_for_window "Biology" >/dev/null
screenshot 04-reopened

echo "== Quit ends the program and leaves no working copy"
xdotool key ctrl+q
wait_until "the program did not quit" bash -c "! kill -0 $app_pid 2>/dev/null"
wait "$app_pid" || fail "the program exited with status $?"
app_pid=""
no_working_copies_left || fail "a working copy was left behind after quitting"
is_sqlite_store "$documents/Biology.qwr/contents.qwrsq" || fail "the package lost its store"

echo "The real-window test passed."
