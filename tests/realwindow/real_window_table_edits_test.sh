#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through the ways a table cell's edit can end or
# go on: typing into a cell goes on in it, Tab included, after the Edit menu was opened (with Alt+E, then
# with a click) and closed with Escape, and after the application preferences were opened and closed; a
# click into a cell and a Shift-click into another select the range between them, which Ctrl+C copies
# (read back by another program); the table's own menu > Select Column and Ctrl+V paste a column of
# spreadsheet cells into the table, not into the paragraph's text; texts typed into cells are kept when the
# page is left with Ctrl+Shift+T, with the page header's Back button and with a click on a title in the side
# pane; a text typed into a cell is kept when the window is closed with Ctrl+W, and another when the
# program is quit with Ctrl+Q, each time with the cell still being edited. The program ends normally and
# the store holds every typed text.
#   real_window_table_edits_test.sh <quirewright binary> <output folder> <clipboard cells helper>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3
cells_helper=${3:?Usage: ${0##*/} <quirewright binary> <output folder> <clipboard cells helper>}
begin_real_window_test "$@"

store="$documents/Cells.qwr/contents.qwrsq"
failure_details() { table_failure_details; }

# The table's own menu button above the grid's left end; the page header's Back button; the section's
# title in the side pane.
table_menu_button=(347 181)
back_button=(241 49)
side_pane_section=(64 34)

a_menu_is_open() {
  [ -n "$(open_menu_window)" ]
}

# Clicks into a cell, types a text and leaves the cell in editing.
type_into_cell() {
  click_at $(cell_place "$1" "$2")
  xdotool type --delay 20 "$3"
  settle
}

# Turns to the table of contents and from there to the document's one page, and waits until it is shown.
show_the_page() {
  xdotool key ctrl+shift+t
  expect_shown "Table of Contents*"
  settle
  xdotool key ctrl+Next ctrl+Next ctrl+Next
  expect_shown "Page 1*"
  settle
}

launch_program

echo "== A new document's first paragraph gets a table"
document_window="^Cells\\*?\$"
window=$(create_document "Cells")
open_first_paragraph "$window"
click_at "${first_text_place[@]}"
xdotool key super+ctrl+alt+t
settle
screenshot 01-table

echo "== A menu opened with Alt+E or a click and closed with Escape leaves the cell in editing: the typing goes on"
click_at $(cell_place 1 1)
xdotool type --delay 20 "v1"
settle
xdotool key alt+e
settle
edit_menu=$(open_menu_window)
[ -n "$edit_menu" ] || fail "Alt+E in a cell being edited did not open the Edit menu"
eval "$(xdotool getwindowgeometry --shell "$edit_menu")"
edit_menu_x=$X
xdotool key Escape
settle
xdotool type --delay 20 "w2"
xdotool key Tab
xdotool type --delay 20 "x3"
settle
screenshot 01-typed-after-the-menu
[ -z "$(open_menu_window)" ] || fail "the keys typed after the menu closed with Escape opened a menu"
xdotool key ctrl+s
typed_around_the_menu() { [ "$(cells_holding v1w2)" = 1 ] && [ "$(cells_holding "$1")" = 1 ]; }
wait_until "the store does not hold the texts typed before and after the Edit menu opened with Alt+E" \
  typed_around_the_menu x3
click_at $((edit_menu_x + 20)) 8
wait_until "a click on the menu bar's Edit did not open its menu" a_menu_is_open
xdotool key Escape
settle
xdotool type --delay 20 "y"
settle
[ -z "$(open_menu_window)" ] || fail "the key typed after the clicked menu closed with Escape opened a menu"
xdotool key ctrl+s
wait_until "the store does not hold the text typed after the clicked Edit menu closed" typed_around_the_menu x3y

echo "== The application preferences opened and closed while a cell is edited: the typing goes on in the cell"
click_at $(cell_place 3 1)
xdotool type --delay 20 "cellA"
settle
xdotool key ctrl+comma
close_window "$(wait_for_window "Application Preferences")"
wait_until "the preferences did not close" window_gone "^Application Preferences\$"
focus_document
xdotool type --delay 20 "cellB"
settle
screenshot 01-typed-after-the-preferences
xdotool key ctrl+s
wait_until "the text typed after the preferences closed did not follow the cell's text" \
  eval '[ "$(cells_holding cellAcellB)" = 1 ]'

echo "== A click into a cell and a Shift-click into another select the 2 x 2 range; Ctrl+C copies it"
type_into_cell 1 1 "p"
xdotool key Tab
xdotool type --delay 20 "q"
type_into_cell 2 1 "r"
xdotool key Tab
xdotool type --delay 20 "s"
xdotool key Return
settle
click_at $(cell_place 1 1)
xdotool keydown shift
click_at $(cell_place 2 2)
xdotool keyup shift
xdotool key ctrl+c
settle
screenshot 02-range-selected
copied=$("$cells_helper" --print)
[ "$copied" = 'p\tq\nr\ts' ] || fail "Ctrl+C after a click and a Shift-click copied \"$copied\", not the 2 x 2 range"

echo "== The table's menu > Select Column, then Ctrl+V pastes a column of cells into that column"
click_at $(cell_place 3 3)
click_at "${table_menu_button[@]}"
screenshot 03-table-menu
# "Select Column" is the sixth entry of the menu (21 pixels each), under four entries and a separator (9).
click_at $((table_menu_button[0] + 40)) $((table_menu_button[1] + 8 + 5 * 21 + 9 + 10))
start_helper "$output/cells.log" "$cells_helper" 5 1
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/cells.log"
xdotool key ctrl+v
settle
stop_helper
screenshot 04-column-pasted
xdotool key ctrl+s
column_pasted() {
  local row
  for row in 1 2 3 4 5; do
    [ "$(cells_holding "r${row}c1")" = 1 ] || return 1
  done
}
wait_until "the pasted column is not in the store" column_pasted
[ "$(store_query "select count(*) from TableHeaderCell")" = 5 ] || fail "the column paste changed the number of columns"
[ "$(rows_holding qw_large_Paragraph r1c1)" = 0 ] || fail "Ctrl+V pasted the column into the paragraph's text"

echo "== Texts typed into cells stay when the page is left with Ctrl+Shift+T, Back or the side pane"
type_into_cell 4 1 "shortcut"
xdotool key ctrl+shift+t
expect_shown "Table of Contents*"
show_the_page
type_into_cell 4 2 "back"
click_at "${back_button[@]}"
expect_shown "Chapter 1*"
xdotool key alt+Right
expect_shown "Page 1*"
settle
type_into_cell 5 1 "pane"
click_at "${side_pane_section[@]}"
expect_shown "Section 1*"
screenshot 05-left
program_runs
xdotool key ctrl+s
typed_texts_stored() {
  local text
  for text in p q r s shortcut back pane; do
    [ "$(cells_holding "$text")" = 1 ] || return 1
  done
}
wait_until "the store does not hold every text typed before the page was left" typed_texts_stored

echo "== Ctrl+W with a cell in editing closes the window and keeps the cell's text"
show_the_page
type_into_cell 5 2 "Anna"
xdotool key ctrl+w
wait_for_window "Quirewright" >/dev/null
program_runs
[ "$(cells_holding Anna)" = 1 ] || fail "the text typed before Ctrl+W is not in the store"

echo "== Opened again, Ctrl+Q with a cell in editing quits and keeps the cell's text"
xdotool key ctrl+o
choose_in_panel "Open a document" "$documents/Cells.qwr"
wait_for_window "Cells" >/dev/null
settle
[ "$(shown_object)" != "" ] || fail "the document window shows nothing"
if ! shows "Page 1*"; then
  show_the_page
fi
type_into_cell 5 3 "Bert"
screenshot 06-before-quit
quit_program
[ "$(cells_holding Anna)" = 1 ] || fail "the text typed before Ctrl+W is no longer in the store"
[ "$(cells_holding Bert)" = 1 ] || fail "the text typed before Ctrl+Q is not in the store"

echo "The real-window table edits test passed."
