#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a table of a document its user cannot
# write: a document with a table, made by the test's user, is made read-only and opened by the ordinary
# user "nobody" (the tests run as root, who may write any folder). The window says it is read-only; a
# double-clicked cell takes no typed text, Table > Insert Rows and Table > Small Size change nothing, and
# Ctrl+V with spreadsheet cells on the clipboard is refused with an alert. The table shows as before, and
# after quitting the package is untouched.
#   real_window_read_only_test.sh <quirewright binary> <output folder> <clipboard cells helper>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop setpriv md5sum
cells_helper=${3:?Usage: ${0##*/} <quirewright binary> <output folder> <clipboard cells helper>}
begin_real_window_test "$@"

package="$documents/Cells.qwr"
document_window='^Cells \(Read-Only\)$'

# The grid of the table as the page shows it afresh (the table of contents shown, then the page again),
# without the focus or a selection of an earlier showing: a checksum of its pixels.
fresh_table_pixels() {
  xdotool key ctrl+shift+t
  expect_shown "Table of Contents*"
  xdotool key ctrl+Next ctrl+Next ctrl+Next
  expect_shown "Page*"
  settle
  screen_pixels rgb 400x260+320+170 | md5sum
}

# Clicks into the window's Table menu OFFSET pixels below its top (above its bottom when negative), then
# closes the menu that a dimmed entry leaves open.
choose_in_table_menu() {
  local menu
  click_at 351 8
  menu=$(open_menu_window)
  [ -n "$menu" ] || fail "the Table menu did not open"
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  if [ "$1" -lt 0 ]; then
    click_at $((X + 40)) $((Y + HEIGHT + $1))
  else
    click_at $((X + 40)) $((Y + $1))
  fi
  xdotool key Escape
  settle
}

launch_program

echo "== A document whose first paragraph holds a table, one cell typed into, is saved and quit"
window=$(create_document "Cells")
open_first_paragraph "$window"
click_at "${first_text_place[@]}"
xdotool key super+ctrl+alt+t
settle
click_at $(cell_place 1 1)
xdotool type --delay 20 "p"
xdotool key Return
settle
quit_program

echo "== Opened read-only by an ordinary user, after the alert that says so"
chmod -R a+rwX "$sandbox"
chmod -R a-w "$package"
find "$package" -type f -exec md5sum {} + | sort >"$output/package-before.txt"
# Root may write any folder: the program then runs as "nobody"; any other user is bound by the bits already.
ordinary_user=()
[ "$(id -u)" != 0 ] || ordinary_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
"${ordinary_user[@]}" "$binary" "$package" >>"$output/quirewright.log" 2>&1 &
app_pid=$!
wait_until "no alert said the document opens read-only" alert_shown
close_alert
before=$(fresh_table_pixels)
screenshot 01-read-only

echo "== A double-clicked cell takes no text; Insert Rows and Small Size change nothing"
xdotool mousemove $(cell_place 2 1) click --repeat 2 --delay 80 1
settle
xdotool type --delay 20 "zz"
xdotool key Return
settle
# The menu's first entry, Insert Rows, and its last, Small Size.
choose_in_table_menu 12
choose_in_table_menu -12
screenshot 02-after-edits

echo "== Ctrl+V with spreadsheet cells on the clipboard is refused with an alert"
start_helper "$output/cells.log" "$cells_helper" 2 2
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/cells.log"
click_at $(cell_place 1 2)
xdotool key ctrl+v
wait_until "no alert refused the paste into the read-only table" alert_shown
screenshot 03-paste-refused
close_alert
stop_helper

echo "== The table shows as before; quit, the package is untouched"
[ "$(fresh_table_pixels)" = "$before" ] || { screenshot 04-changed; fail "the read-only table shows a change"; }
quit_program
find "$package" -type f -exec md5sum {} + | sort >"$output/package-after.txt"
cmp -s "$output/package-before.txt" "$output/package-after.txt" || fail "the read-only package was written"
echo "PASSED"
