#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through writing on a page: a new document, its
# page, the first paragraph opened and its text typed, a second paragraph made with Paragraph > New
# Paragraph, opened and typed, a side column added to the first paragraph and its note typed, then Save,
# Quit, and the package's store read (sqlite3) for the three texts; the document is opened again, shows
# the page with the texts, and keeps them through a second quit.
#   real_window_page_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3
begin_real_window_test "$@"

store="$documents/Notes.qwr/contents.qwrsq"
document_window="^Notes\$"
first_text="Alpha words typed by hand"
second_text="Beta words typed by hand"
note_text="Side remark typed by hand"

# How many rows of the store's table hold the text in their stored rich text.
expect_stored_texts() {
  [ "$(rows_holding qw_large_Paragraph "$first_text")" = 1 ] || fail "the store lacks the first paragraph's text"
  [ "$(rows_holding qw_large_Paragraph "$second_text")" = 1 ] || fail "the store lacks the second paragraph's text"
  [ "$(rows_holding qw_large_Note "$note_text")" = 1 ] || fail "the store lacks the side note's text"
}

failure_details() {
  echo "The window shows: $(shown_object)"
}

# Beside the harness's places of a new document's page: the first paragraph's arrow, and the next
# paragraph's line, which follows the first paragraph's text.
first_arrow=(242 118)
second_arrow=(242 169)
second_text_place=(300 195)
# An empty place of the side pane, where a click changes nothing.
neutral_place=(100 700)

# Paragraph > New Paragraph, wherever the menu bar places the menu. A menu opened from the keyboard takes
# no clicks in Xvfb, so its mnemonic only finds the menu's place (the program's window that then hangs
# from the menu bar); the menu is closed again and opened with the mouse, and its first entry clicked.
choose_new_paragraph() {
  local popup="" candidate menu_x
  xdotool key alt+p
  settle
  for candidate in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$candidate")"
    if [ "$Y" -ge 15 ] && [ "$Y" -le 40 ] && [ "$HEIGHT" -lt 700 ]; then
      popup=$candidate
      menu_x=$X
      break
    fi
  done
  [ -n "$popup" ] || fail "the Paragraph menu did not open"
  click_at "${neutral_place[@]}"
  click_at $((menu_x + 20)) 8
  click_at $((menu_x + 40)) 33
}

type_replacing() {
  xdotool key ctrl+a
  xdotool type --delay 10 "$1"
  settle
}

launch_program

echo "== A new document, on its first page"
create_document "Notes" >/dev/null
for step in 1 2 3; do
  xdotool key ctrl+Next
  settle
done
expect_shown "Page 1 - Title"
settle
screenshot 01-page

echo "== The first paragraph opened and its text typed"
click_at "${first_arrow[@]}"
click_at "${first_text_place[@]}"
type_replacing "$first_text"
screenshot 02-first-paragraph
# The text ends editing (it gives back the room it takes while edited): the lines below stay in place.
click_at "${page_title_place[@]}"

echo "== Paragraph > New Paragraph makes a second paragraph, opened and typed"
choose_new_paragraph
settle
click_at "${second_arrow[@]}"
click_at "${second_text_place[@]}"
type_replacing "$second_text"
screenshot 03-second-paragraph
click_at "${page_title_place[@]}"

echo "== A side column for the first paragraph, its note typed"
add_side_column "${first_text_place[@]}"
settle
click_at "${first_note_text_place[@]}"
type_replacing "$note_text"
screenshot 04-side-note

echo "== Save, quit: the store holds the three texts"
xdotool key ctrl+s
settle
quit_program
expect_stored_texts

echo "== Opened again, on the same page with the texts"
launch_program "$documents/Notes.qwr"
wait_for_window "Notes" >/dev/null
expect_shown "Page 1 - Title"
settle
screenshot 05-reopened
quit_program
expect_stored_texts

echo "The real-window page test passed."
