#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through the order of a table's rows: a new
# document, Paragraph > New Table in its first paragraph, Ra to Re typed into the first column's five rows,
# row number 3 clicked and Table > Insert Rows (the new row shows as row 4), NEWROW typed into it. The page
# printed to PDF (File > Print Page to PDF...) lists the rows in the order the screen shows them: right
# after the insertion, after the page was shown again (Ctrl+PgDown, Ctrl+PgUp), after a row in the middle
# was deleted (Table > Delete Selected Rows) and the deletion undone, and after Save, Quit and reopening.
# Then the first column's sort arrow points the way its rows go: up sorted ascending, down sorted
# descending, also after a column was inserted before it (Table > Insert Columns), Save, Quit and
# reopening, where the next click sorts ascending.
#   real_window_table_order_test.sh <quirewright binary> <folder for screenshots, PDFs and logs>
set -euo pipefail
step_timeout=30

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 pdftotext
begin_real_window_test "$@"

package="$documents/Order.qwr"
store="$package/contents.qwrsq"
document_window="^Order\\*?\$"
expected="Ra Rb Rc NEWROW Rd Re"

failure_details() { table_failure_details; }

install_stub_opener

printed_count() {
  wc -l <"$opened"
}

# The n-th file handed to the viewer (a file URL, percent-encoded, or a path).
printed_file() {
  local url
  url=$(sed -n "${1}p" "$opened" | sed 's|^file://||')
  printf '%b' "${url//%/\\x}"
}

has_printed() {
  [ "$(printed_count)" -ge "$1" ]
}

# File > Print Page to PDF... with the scale asked for left at 1; the rows' first texts as the PDF lists
# them, one line, copied to the output folder as NAME.pdf.
printed_rows() {
  local name=$1 before
  before=$(printed_count)
  xdotool windowfocus --sync "$(visible_window "$document_window")" 2>/dev/null || true
  xdotool key ctrl+p
  wait_for_window "Page Printing Context" >/dev/null
  xdotool key Return
  wait_until "the printed page ($name) was not handed to the viewer" has_printed $((before + 1))
  cp "$(printed_file $((before + 1)))" "$output/$name.pdf"
  # The print's question took the keyboard focus; the keys that follow go to the document again.
  xdotool windowfocus --sync "$(visible_window "$document_window")" 2>/dev/null || true
  pdftotext -layout "$output/$name.pdf" - | grep -oE '\b(R[a-e]|NEWROW)\b' | tr '\n' ' ' | sed 's/ $//'
}

expect_printed_order() {
  local name=$1 rows
  rows=$(printed_rows "$name")
  [ "$rows" = "$expected" ] || fail "the page printed $2 lists the rows as \"$rows\", not \"$expected\""
}

# Which way the sort arrow in the header of column C points, from the screen: "up" when its wide side is
# below (more of its dark pixels in the lower half), "down" when above, "none" without an arrow.
sort_arrow() {
  local x=$((table_origin[0] + 83 + ($1 - 1) * 74)) y=$((table_origin[1] + 7))
  screen_pixels gray "12x12+$((x - 6))+$((y - 6))" | python3 -c '
import sys
pixels = sys.stdin.buffer.read()
dark = [sum(1 for value in pixels[row * 12:(row + 1) * 12] if value < 160) for row in range(12)]
upper, lower = sum(dark[:6]), sum(dark[6:])
print("none" if upper + lower == 0 else "up" if lower > upper else "down")
'
}

expect_sort_arrow() {
  local arrow
  arrow=$(sort_arrow "$1")
  [ "$arrow" = "$2" ] || fail "the sort arrow of column $1 points $arrow $3, not $2"
}

click_sort_button() {
  click_at $((table_origin[0] + 85 + ($1 - 1) * 74)) "${table_origin[1]}"
}

# An entry of the window's Table menu, by its place: 1 Insert Rows, 2 Insert Columns, 3 Delete Selected Rows.
choose_in_table_menu() {
  click_at 351 8
  click_at 380 $((33 + ($1 - 1) * 24))
}

row_number_place() {
  echo $((table_origin[0] + 9)) $((table_origin[1] + 26 * $1))
}

launch_program

echo "== A new document with a table in its first paragraph"
window=$(create_document "Order")
open_first_paragraph "$window"
click_at "${first_text_place[@]}"
xdotool key super+ctrl+alt+t
settle

echo "== Ra to Re typed into the first column"
row=1
for text in Ra Rb Rc Rd Re; do
  click_at $(cell_place $row 1)
  xdotool type --delay 20 "$text"
  xdotool key Return
  settle
  row=$((row + 1))
done
screenshot 01-typed

echo "== Row 3 clicked, Table > Insert Rows: the new row is row 4, NEWROW typed into it"
click_at $(row_number_place 3)
choose_in_table_menu 1
click_at $(cell_place 4 1)
xdotool type --delay 20 "NEWROW"
xdotool key Return
settle
screenshot 02-inserted
expect_printed_order 1-inserted "right after the insertion"

echo "== The page shown again"
xdotool key ctrl+Next
settle
xdotool key ctrl+Prior
settle
screenshot 03-shown-again
expect_printed_order 2-shown-again "after it was shown again"

echo "== Row 2 deleted and the deletion undone"
click_at $(row_number_place 2)
choose_in_table_menu 3
screenshot 04-deleted
[ "$(printed_rows 3-deleted)" = "Ra Rc NEWROW Rd Re" ] || fail "the deletion of row 2 did not print as shown"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+z
settle
screenshot 05-undone
expect_printed_order 4-undone "after the deletion was undone"

echo "== Saved, quit and reopened"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+s
settle
quit_program
[ "$(store_query "select count(*) from DataTableRow")" = 6 ] || fail "the store does not hold the six rows"
stored=$(store_query "select c.value from TableCell c join DataTableRow r on c.tableRow = r.qw_pk
                      where c.qw_pos_tableRow = 0 order by r.qw_pos_table" | tr '\n' ' ' | sed 's/ $//')
[ "$stored" = "$expected" ] || fail "the store keeps the rows as \"$stored\""
launch_program "$package"
window=$(wait_for_window "$document_window")
settle
screenshot 06-reopened
expect_printed_order 5-reopened "after reopening"

echo "== Sorted descending by the first column, a column inserted before it, saved and reopened"
xdotool windowfocus --sync "$window" 2>/dev/null || true
click_sort_button 1
expect_sort_arrow 1 up "over the rows sorted ascending"
click_sort_button 1
screenshot 07-sorted-descending
expect_sort_arrow 1 down "over the rows sorted descending"
expected="Re Rd Rc Rb Ra NEWROW"
expect_printed_order 6-sorted-descending "sorted descending"
click_at $(cell_place 1 1)
xdotool key Escape
settle
choose_in_table_menu 2
screenshot 08-column-inserted
expect_sort_arrow 2 down "after a column was inserted before it"
xdotool key ctrl+s
settle
quit_program
[ "$(store_query "select viewState from qw_large_DataTable" | grep -o '"sortDirection":[01]')" = '"sortDirection":1' ] ||
  fail "the store does not keep the descending sort"
launch_program "$package"
window=$(wait_for_window "$document_window")
settle
screenshot 09-reopened-sorted
expect_sort_arrow 2 down "after reopening"
click_sort_button 2
screenshot 10-sorted-again
expect_sort_arrow 2 up "after the next click"
expected="NEWROW Ra Rb Rc Rd Re"
expect_printed_order 7-sorted-again "after the next click"
xdotool windowfocus --sync "$window" 2>/dev/null || true
quit_program

echo "The real-window table order test passed."
