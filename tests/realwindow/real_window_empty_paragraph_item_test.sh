#!/usr/bin/env bash
# Drives the real Quirewright binary in a real X server (Xvfb): the first paragraph's text is deleted, and
# Paragraph > New Figure (Super+Ctrl+Alt+F), then Paragraph > New Table (Super+Ctrl+Alt+T) put an item into
# the paragraph without text. After each the program must come to rest (settle fails when it keeps using
# the processor), and both must be saved.
#   real_window_empty_paragraph_item_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3
begin_real_window_test "$@"

store="$documents/Empty.qwr/contents.qwrsq"

# The figures and tables the saved store holds, as "figures tables".
saved_items_are() {
  [ "$(store_query "select (select count(*) from Figure) || ' ' || (select count(*) from DataTable)" 2>/dev/null)" = "$1" ]
}

failure_details() {
  echo "Shown: $(shown_object)"
  echo "Figures and tables in the store: $(store_query "select (select count(*) from Figure) || ' ' || (select count(*) from DataTable)" 2>/dev/null || true)"
}

launch_program

echo "== A new document whose first paragraph has no text"
window=$(create_document "Empty")
open_first_paragraph "$window"
click_at "${first_text_place[@]}"
xdotool key ctrl+a BackSpace
settle
screenshot 00-empty

echo "== Paragraph > New Figure into the paragraph without text: the program comes to rest"
xdotool key super+ctrl+alt+f
settle
screenshot 01-figure
xdotool key ctrl+s
wait_until "the saved store does not come to hold the figure" saved_items_are "1 0"

echo "== Paragraph > New Table into the same paragraph: the program comes to rest again"
xdotool key super+ctrl+alt+t
settle
screenshot 02-table
xdotool key ctrl+s
wait_until "the saved store does not come to hold the figure and the table" saved_items_are "1 1"

quit_program
echo "PASS"
