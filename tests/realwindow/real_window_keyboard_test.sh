#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool from the keyboard alone, once the page is shown:
# from the page's title Tab reaches the new (closed) paragraph's arrow, Space opens it and Tab goes on to its
# title and its text, which stores what is typed. Then through the paragraph with a sub-paragraph and a
# table in its text: from the text (where Tab types a tab) Ctrl+Tab reaches the table's menu button and Tab
# the table, whose header cell takes what is typed; the table is left with Ctrl+Tab from a cell being edited
# (Tab only goes from cell to cell) for the sub-paragraph's arrow, and Tab goes on to its title, which takes
# what is typed next; after a menu opened with its key and closed with Escape, Tab goes on from the field
# that had the keyboard; the sub-paragraph's title keeps the keyboard through Move Up (Ctrl++) and Move
# Down (Ctrl+Shift+-).
#   real_window_keyboard_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3
begin_real_window_test "$@"

store="$documents/Keyboard.qwr/contents.qwrsq"
document_window="^Keyboard\\*?\$"
failure_details() {
  table_failure_details
  echo "Page titles: $(store_query "select group_concat(title, '|') from Page" 2>/dev/null || true)"
  echo "Paragraph titles: $(store_query "select group_concat(title, '|') from Paragraph" 2>/dev/null || true)"
}
saved_where() {
  xdotool key ctrl+s
  wait_until "$1" bash -c "[ \"\$(sqlite3 -readonly -batch -noheader '$store' \"$2\" 2>/dev/null)\" = 1 ]"
}

text_stored() {
  [ "$(rows_holding qw_large_Paragraph "$1")" = 1 ]
}

launch_program
window=$(create_document "Keyboard")
turn_to_first_page

echo "== From the page's title Tab reaches the closed paragraph's arrow, Space opens it, Tab reaches its text"
click_at "${page_title_place[@]}"
xdotool key Tab
settle
screenshot 00-arrow-in-focus
xdotool key space
settle
xdotool key Tab Tab
xdotool type --delay 20 "Keyed"
settle
screenshot 00-typed-into-the-opened-text
xdotool key ctrl+s
wait_until "the word typed into the text of the paragraph opened from the keyboard was not stored" text_stored Keyed

click_at "${first_text_place[@]}"
# Paragraph > New Sub-Paragraph, the menu's second entry.
xdotool key alt+p Down Return
settle
click_at "${first_text_place[@]}"
xdotool key super+ctrl+alt+t
settle

echo "== From the text Ctrl+Tab goes to the table's menu button, and Tab on into the table's first cell"
click_at "${first_text_place[@]}"
xdotool key ctrl+Tab Tab
xdotool type --delay 20 "Head"
xdotool key Return
settle
saved_where "the text typed after Ctrl+Tab and Tab from the paragraph's text did not reach the first header cell" \
  "select count(*) from TableHeaderCell where value = 'Head'"

echo "== Tab stays in the table; Ctrl+Tab leaves it for the sub-paragraph's arrow, Tab for its title, where typing lands"
click_at $(cell_place 1 1)
xdotool type --delay 20 "one"
for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do xdotool key Tab; done
xdotool key ctrl+Tab Tab
settle
xdotool type --delay 20 "Left"
settle
screenshot 01-left-the-table
saved_where "the text typed after Ctrl+Tab did not replace the sub-paragraph's title" \
  "select count(*) from Paragraph where title = 'Left' and parent is not null"
[ "$(cells_holding one)" = 1 ] || fail "the cell typed into before Ctrl+Tab did not keep its text"
[ "$(cells_holding Left)" = 0 ] || fail "the text typed after Ctrl+Tab went into a cell"

echo "== A menu opened with Alt+E and closed with Escape leaves the keyboard where it was: Tab goes on"
xdotool key alt+e
settle
xdotool key Escape
settle
xdotool key Tab
xdotool type --delay 20 "Next"
settle
screenshot 02-after-the-menu
# The closed sub-paragraph's title is the page's last place: Tab goes round to the page's title.
saved_where "Tab after the menu did not go on from the sub-paragraph's title to the page's title" \
  "select count(*) from Page where title = 'Next'"

echo "== Move Up and Move Down by their keys: the moved paragraph's title keeps the keyboard"
# From the page's title to the sub-paragraph's: the paragraph's arrow, its title, its text, the table's menu
# button, the table, then out of it to the sub-paragraph's arrow and on to its title.
xdotool key Tab Tab Tab ctrl+Tab Tab ctrl+Tab Tab
settle
xdotool key End ctrl+plus
settle
xdotool type --delay 20 "Up"
settle
saved_where "the title typed into after Move Up is not a paragraph of the page" \
  "select count(*) from Paragraph where title = 'LeftUp' and parent is null"
xdotool key End ctrl+shift+minus
settle
xdotool type --delay 20 "Down"
settle
screenshot 03-moved-down
saved_where "the title typed into after Move Down is not a sub-paragraph" \
  "select count(*) from Paragraph where title = 'LeftUpDown' and parent is not null"

quit_program
echo "The real-window keyboard test passed."
