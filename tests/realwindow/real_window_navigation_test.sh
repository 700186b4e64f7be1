#!/usr/bin/env bash
# Drives the real Quirewright binary in a real X server (Xvfb) the way a user does, with xdotool: a new
# document, moving through its table of contents, section, chapter and page with the page and history
# shortcuts, quitting, and opening the package again on the page shown last. The window names the page it
# shows in its icon text (_NET_WM_ICON_NAME, the property Qt sets), which xprop reads.
#   real_window_navigation_test.sh <quirewright binary> <folder for screenshots and logs>
# Each step waits for a window by its title; a step that times out fails the test with a screenshot.
set -euo pipefail

binary=${1:?Usage: real_window_navigation_test.sh <quirewright binary> <output folder>}
output=${2:?Usage: real_window_navigation_test.sh <quirewright binary> <output folder>}
step_timeout=20

for tool in Xvfb xdotool xwd xprop sqlite3; do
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
  xdotool search --onlyvisible --name "." getwindowname %@ 2>/dev/null >&2 || true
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

# The icon text of the document window, which names the page it shows.
shown_page() {
  local window
  window=$(xdotool search --onlyvisible --name "^Biology\$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] || return 0
  xprop -id "$window" _NET_WM_ICON_NAME 2>/dev/null | sed -n 's/^_NET_WM_ICON_NAME([A-Z_0-9]*) = "\(.*\)"$/\1/p'
}

shows_page() {
  [[ "$(shown_page)" == $1 ]]
}

expect_page() {
  wait_until "the window shows \"$(shown_page)\" instead of \"$1\"" shows_page "$1"
}

store="$documents/Biology.qwr/contents.qwrsq"

# Reads the package's store as it lies on disk, while the program is not running.
store_query() {
  sqlite3 -readonly -batch -noheader "$store" "$1"
}

# The object shown last, as the store keeps it: {"id":"<UUID>","type":<kind>}.
stored_initial() {
  store_query "select cast(initialDisplayableID as text) from qw_large_DocumentProperties"
}
stored_initial_uuid() {
  stored_initial | sed -n 's/.*"id":"\([0-9A-Fa-f-]*\)".*/\1/p' | tr -d '-' | tr 'a-f' 'A-F'
}
stored_initial_type() {
  stored_initial | sed -n 's/.*"type":\([0-9]*\).*/\1/p'
}

quit_program() {
  xdotool key ctrl+q
  wait_until "the program did not quit" bash -c "! kill -0 $app_pid 2>/dev/null"
  wait "$app_pid" || fail "the program exited with status $?"
  app_pid=""
}

# Drags the bar between side pane and page area to the left by the given number of pixels: the side
# pane narrows (below the width its lines need, so it does not spring back) and the page area widens.
drag_separator_left() {
  local window x y
  window=$(xdotool search --onlyvisible --name "^Biology\$" | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  x=$((X + WIDTH / 5 - 3))   # the side pane takes 1 - 0.8 of the width, less the 5-pixel bar
  y=$((Y + HEIGHT / 2))
  xdotool mousemove "$x" "$y"
  sleep 0.1
  xdotool mousedown 1
  for step in 1 2 3 4 5; do
    xdotool mousemove $((x - step * $1 / 5)) "$y"
    sleep 0.05
  done
  xdotool mouseup 1
}

"$binary" >"$output/quirewright.log" 2>&1 &
app_pid=$!

echo "== File > New opens the new document on its table of contents"
wait_for_window "Quirewright" >/dev/null
xdotool key ctrl+n
choose_in_panel "Create a new document" "$documents/Biology"
wait_for_window "Biology" >/dev/null
expect_page "Table of Contents"
screenshot 01-table-of-contents

echo "== Next page walks the reading order: section, chapter, page"
xdotool key ctrl+Next
expect_page "Section 1 - Title"
xdotool key ctrl+Next
expect_page "Chapter 1 - Title"
xdotool key ctrl+Next
expect_page "Page 1 - Title"
screenshot 02-page
xdotool key ctrl+Prior
expect_page "Chapter 1 - Title"

echo "== Back and forward follow the history"
xdotool key alt+Left
expect_page "Page 1 - Title"
xdotool key alt+Left
expect_page "Chapter 1 - Title"
xdotool key alt+Left
expect_page "Section 1 - Title"
xdotool key alt+Right
expect_page "Chapter 1 - Title"
screenshot 03-chapter

echo "== Zoom and the separator: the page area takes a larger share"
xdotool key ctrl+plus
drag_separator_left 100
screenshot 04-zoomed-side-pane-narrowed

echo "== Quitting keeps the page shown and writes the package"
quit_program
no_working_copies_left || fail "a working copy was left behind after quitting"
is_sqlite_store "$store" || fail "the package lost its store"
[ "$(store_query 'select count(*) from Section') $(store_query 'select count(*) from Chapter') $(store_query 'select count(*) from Page')" = "1 1 1" ] ||
  fail "the store does not hold the one section, chapter and page of a new document"
chapter_uuid=$(store_query "select upper(hex(uuid)) from Chapter")
[ "$(stored_initial_uuid) $(stored_initial_type)" = "$chapter_uuid 2" ] ||
  fail "the store names $(stored_initial_uuid) (kind $(stored_initial_type)) as shown last, not the chapter $chapter_uuid"
store_query "select fontScaleFactor between 1.46 and 1.47 from DocumentProperties" | grep -qx 1 ||
  fail "the zoom was not kept: fontScaleFactor is $(store_query 'select fontScaleFactor from DocumentProperties')"
store_query "select relativeDocumentWidth between 0.85 and 0.95 from DocumentProperties" | grep -qx 1 ||
  fail "the dragged share was not kept: relativeDocumentWidth is $(store_query 'select relativeDocumentWidth from DocumentProperties')"

echo "== Opening the package again shows the chapter; the table of contents is one shortcut away"
"$binary" "$documents/Biology.qwr" >>"$output/quirewright.log" 2>&1 &
app_pid=$!
wait_for_window "Biology" >/dev/null
expect_page "Chapter 1 - Title"
screenshot 05-reopened
xdotool key ctrl+shift+t
expect_page "Table of Contents"
quit_program
[ "$(stored_initial_type)" = "4" ] || fail "the store names kind $(stored_initial_type) as shown last, not the table of contents"
store_query "select fontScaleFactor between 1.46 and 1.47 from DocumentProperties" | grep -qx 1 ||
  fail "reopening lost the zoom: fontScaleFactor is $(store_query 'select fontScaleFactor from DocumentProperties')"

echo "The real-window navigation test passed."
