#!/usr/bin/env bash
# Drives the real Quirewright binary in a real X server (Xvfb) the way a user does, with xdotool: a new
# document, moving through its table of contents, section, chapter and page with the page and history
# shortcuts, quitting, and opening the package again on the page shown last. The window names the page it
# shows in its icon text (_NET_WM_ICON_NAME, the property Qt sets), which xprop reads.
#   real_window_navigation_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3
begin_real_window_test "$@"

# The document window, whose icon text names the page it shows (its title gains "*" once edited).
document_window="^Biology\\*?\$"

# A popup menu of the program is on the screen (the window list names it after the program, at its own size).
menu_is_open() {
  xwininfo -root -tree | grep '"Quirewright": ("quirewright"' | grep -vq '1000x800'
}
not() {
  ! "$@"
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

# Drags the bar between side pane and page area to the left by the given number of pixels: the side
# pane narrows (below the width its lines need, so it does not spring back) and the page area widens.
drag_separator_left() {
  local window x y
  window=$(visible_window "^Biology\$")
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
  settle
  xdotool mouseup 1
  settle
}

launch_program

echo "== File > New opens the new document on its table of contents"
create_document "Biology" >/dev/null
expect_shown "Table of Contents"
screenshot 01-table-of-contents

echo "== Next page walks the reading order: section, chapter, page"
xdotool key ctrl+Next
expect_shown "Section 1 - Title"
xdotool key ctrl+Next
expect_shown "Chapter 1 - Title"
xdotool key ctrl+Next
expect_shown "Page 1 - Title"
screenshot 02-page

echo "== The page shortcuts work with the caret in a paragraph's text"
settle   # the page stands still before its title is clicked
click_at "${page_title_place[@]}"
xdotool key alt+d
wait_until "the Document menu did not open" menu_is_open
xdotool key Down Down Return   # Document > New Page adds a page after the focused one
wait_until "the Document menu did not close" not menu_is_open
click_at "${first_paragraph_arrow_place[@]}"
click_at "${first_text_place[@]}"
xdotool key ctrl+Next
expect_shown "Page 2 - Title"
xdotool key alt+Left
expect_shown "Page 1 - Title"
xdotool key ctrl+Prior
expect_shown "Chapter 1 - Title"

echo "== Back and forward follow the history"
xdotool key alt+Left
expect_shown "Page 1 - Title"
xdotool key alt+Left
expect_shown "Chapter 1 - Title"
xdotool key alt+Left
expect_shown "Section 1 - Title"
xdotool key alt+Right
expect_shown "Chapter 1 - Title"
screenshot 03-chapter

echo "== Zoom and the separator: the page area takes a larger share"
xdotool key ctrl+alt+plus
settle
drag_separator_left 100
screenshot 04-zoomed-side-pane-narrowed

echo "== Quitting keeps the page shown and writes the package"
quit_program
no_working_copies_left || fail "a working copy was left behind after quitting"
is_sqlite_store "$store" || fail "the package lost its store"
[ "$(store_query 'select count(*) from Section') $(store_query 'select count(*) from Chapter') $(store_query 'select count(*) from Page')" = "1 1 2" ] ||
  fail "the store does not hold the one section and chapter and the two pages of the document"
chapter_uuid=$(store_query "select upper(hex(uuid)) from Chapter")
[ "$(stored_initial_uuid) $(stored_initial_type)" = "$chapter_uuid 2" ] ||
  fail "the store names $(stored_initial_uuid) (kind $(stored_initial_type)) as shown last, not the chapter $chapter_uuid"
store_query "select fontScaleFactor between 1.46 and 1.47 from DocumentProperties" | grep -qx 1 ||
  fail "the zoom was not kept: fontScaleFactor is $(store_query 'select fontScaleFactor from DocumentProperties')"
store_query "select relativeDocumentWidth between 0.85 and 0.95 from DocumentProperties" | grep -qx 1 ||
  fail "the dragged share was not kept: relativeDocumentWidth is $(store_query 'select relativeDocumentWidth from DocumentProperties')"

echo "== Opening the package again shows the chapter; the table of contents is one shortcut away"
launch_program "$documents/Biology.qwr"
wait_for_window "Biology" >/dev/null
expect_shown "Chapter 1 - Title"
screenshot 05-reopened
xdotool key ctrl+shift+t
expect_shown "Table of Contents"
quit_program
[ "$(stored_initial_type)" = "4" ] || fail "the store names kind $(stored_initial_type) as shown last, not the table of contents"
store_query "select fontScaleFactor between 1.46 and 1.47 from DocumentProperties" | grep -qx 1 ||
  fail "reopening lost the zoom: fontScaleFactor is $(store_query 'select fontScaleFactor from DocumentProperties')"

echo "The real-window navigation test passed."
