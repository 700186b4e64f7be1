#!/usr/bin/env bash
# Drives the real Quirewright binary in a real X server (Xvfb) the way a user does, with xdotool: opens
# the application preferences with Ctrl+, , picks another date format on the Miscellaneous tab with the
# keyboard and quits with the window still open; then starts the program again and checks that the
# preference came back, in the settings file and in the window: one step down the date list from the
# stored format must give the format after it, which is written when the tab is left.
#   real_window_preferences_test.sh <quirewright binary> <folder for screenshots and logs>
# Each step waits for a window by its title; a step that times out fails the test with a screenshot.
set -euo pipefail

binary=${1:?Usage: real_window_preferences_test.sh <quirewright binary> <output folder>}
output=${2:?Usage: real_window_preferences_test.sh <quirewright binary> <output folder>}
step_timeout=20

for tool in Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "The real-window test needs $tool (scripts/install-deps.sh installs it)." >&2; exit 1; }
done

rm -rf "$output"
mkdir -p "$output"
sandbox=$(mktemp -d)
mkdir -p "$sandbox/home" "$sandbox/runtime"
chmod 700 "$sandbox/runtime"

# The program gets a home of its own: settings, recent documents and working copies stay in the sandbox.
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/home/.config" XDG_DATA_HOME="$sandbox/home/.local/share"
export XDG_CACHE_HOME="$sandbox/home/.cache" XDG_RUNTIME_DIR="$sandbox/runtime"
unset QT_QPA_PLATFORM
settings_file="$XDG_CONFIG_HOME/Quirewright/Quirewright.conf"

xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$sandbox"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the descriptor it is given. Another server that
# starts at the same moment can take the same display, and then one of the two ends: the test waits
# until its own server answers, and starts another one when it ended.
start_x_server() {
  local attempt display_fd display_number
  for attempt in 1 2 3; do
    exec {display_fd}<> <(:)
    Xvfb -displayfd "$display_fd" -screen 0 1280x900x24 -nolisten tcp >>"$output/xvfb.log" 2>&1 &
    xvfb_pid=$!
    if read -r -t "$step_timeout" -u "$display_fd" display_number; then
      export DISPLAY=":$display_number"
      sleep 0.5
      if kill -0 "$xvfb_pid" 2>/dev/null && xdotool getdisplaygeometry >/dev/null 2>&1; then
        return 0
      fi
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  echo "FAILED: no X server could be started (see $output/xvfb.log)." >&2
  exit 1
}
start_x_server

screenshot() {
  xwd -root -silent >"$output/$1.xwd" 2>/dev/null || true
}

fail() {
  echo "FAILED: $*" >&2
  screenshot failure
  echo "Windows on screen:" >&2
  xdotool search --onlyvisible --name "" getwindowname %@ 2>/dev/null >&2 || true
  echo "Settings file:" >&2
  cat "$settings_file" >&2 2>/dev/null || echo "(none)" >&2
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

# The application date format as the settings file holds it.
stored_date_format() {
  sed -n 's/^dateFormat=//p' "$settings_file" 2>/dev/null
}

date_format_is() {
  [ "$(stored_date_format)" = "$1" ]
}

start_program() {
  "$binary" >>"$output/quirewright.log" 2>&1 &
  app_pid=$!
  wait_for_window "Quirewright" >/dev/null
}

quit_program() {
  wait_for_window "Quirewright" >/dev/null
  xdotool key ctrl+q
  wait_until "the program did not quit" bash -c "! kill -0 $app_pid 2>/dev/null"
  wait "$app_pid" || fail "the program exited with status $?"
  app_pid=""
}

# Opens the application preferences with Ctrl+, and moves from the Fonts tab to the Miscellaneous tab
# and into its date list. The tab bar has the keyboard focus when the window opens.
open_date_list() {
  xdotool key ctrl+comma
  wait_for_window "Application Preferences" >/dev/null
  screenshot "$1-fonts"
  xdotool key Right Right Right
  xdotool key Tab
}

echo "== Ctrl+, opens the application preferences; a date format is picked and the program quits"
start_program
open_date_list 01
xdotool key Down
screenshot 01-date-format-picked
date_format_is "" || fail "the date format was written before the preferences were left"
quit_program
date_format_is "d.M.yy" || fail "quitting with the preferences open did not keep the date format picked (d.M.yy)"

echo "== After a restart the preferences show the stored format"
start_program
open_date_list 02
xdotool key Down
screenshot 02-next-date-format
# Leaving the tab writes the format at once: the one after the stored d.M.yy in the list.
xdotool key shift+Tab Left
wait_until "the window did not start from the stored date format d.M.yy (the settings hold $(stored_date_format))" \
  date_format_is "dd.MM.yyyy"
screenshot 03-tab-left
quit_program
date_format_is "dd.MM.yyyy" || fail "the date format changed after the restart"

echo "The preferences real-window test passed."
