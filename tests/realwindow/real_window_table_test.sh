#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a data table in a paragraph: a new
# document, its page, the first paragraph opened, Paragraph > New Table (Super+Ctrl+Alt+T) in its text,
# the window zoomed out twice (the table, which fits its frame, must show no vertical scroll bar) and in again,
# texts typed into two cells, a sort by the first column, a row added through the window's Table menu, a
# row's cells copied and pasted into another row, File > Export > As Rich Text (the table's columns at the
# widths the window shows them), the table dragged by its position handle to the page's right end (it stays
# drawn, inside the text's column), then Save, Quit, and the package's store read (sqlite3) for the cell
# texts and the shown column widths the export was written with; reopened, the document shows the table on
# its page again.
#   real_window_table_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3
begin_real_window_test "$@"

store="$documents/Tables.qwr/contents.qwrsq"
export_file="$documents/Tables.rtfd/TXT.rtf"
document_window="^Tables\\*?\$"

store_query() {
  sqlite3 -readonly -batch -noheader "$store" "$1"
}


failure_details() { table_failure_details; }

# The right edges (\cellx) of the exported table's first row, one a line.
exported_cell_edges() {
  grep -m 1 '^\\trowd' "$export_file" | grep -o 'cellx[0-9]*' | sed 's/cellx//'
}

# The right edges the stored view state's column widths make (the row-number column left out), in
# twips at the window's zoom of 1.33, one a line.
shown_cell_edges() {
  store_query "select viewState from qw_large_DataTable" | python3 -c '
import json, sys
widths = json.load(sys.stdin)["columnWidths"][1:]
right = 0.0
for width in widths:
    right += round(width / 1.33 * 20)
    print(round(right))
'
}

# The page's first paragraph's open arrow; its text lies at the harness's first_text_place.
first_arrow=(242 118)

# How many pixel columns of REGION (a screen geometry) in the xwd screenshot FILE hold a vertical scroll
# bar's groove: a run of at least 40 pixels of its flat grey, top to bottom.
vertical_scroll_bar_columns() {
  screen_pixels rgb "$1" "$2" | python3 -c '
import sys
width = int(sys.argv[1])
pixels = sys.stdin.buffer.read()
height = len(pixels) // (width * 3)
groove = b"\xf5\xf5\xf5"
columns = 0
for x in range(width):
    run = longest = 0
    for y in range(height):
        at = (y * width + x) * 3
        run = run + 1 if pixels[at:at + 3] == groove else 0
        longest = max(longest, run)
    columns += longest >= 40
print(columns)
' "${1%%x*}"
}

# Dark pixels (grid lines, cell texts) in the page's strip right of where a new table stands, up to the
# right edge of the text's column (the page's right border at x 970): the table stands there once dragged
# to the page's right end.
dark_pixels_at_right_end() {
  screen_pixels gray 335x260+630+170 | python3 -c 'import sys; print(sum(1 for v in sys.stdin.buffer.read() if v < 160))'
}

table_drawn_at_right_end() {
  (($(dark_pixels_at_right_end) > 500))
}

launch_program

echo "== A new document, on its first page"
create_document "Tables" >/dev/null
for step in 1 2 3; do
  xdotool key ctrl+Next
  settle
done
settle

echo "== A table inserted into the first paragraph's text"
click_at "${first_arrow[@]}"
click_at "${first_text_place[@]}"
xdotool key super+ctrl+alt+t
settle
screenshot 01-table

echo "== Zoomed out twice the table, which fits its frame, shows no vertical scroll bar"
xdotool key ctrl+minus
settle
xdotool key ctrl+minus
settle
screenshot 01b-zoomed-out
[ "$(vertical_scroll_bar_columns 500x350+250+130 "$output/01b-zoomed-out.xwd")" = 0 ] ||
  fail "zoomed out, the table's frame shows a vertical scroll bar"
# Zoomed in twice again, back at the actual size.
xdotool key ctrl+equal
settle
xdotool key ctrl+equal
settle

echo "== Texts typed into two cells"
click_at $(cell_place 1 1)
xdotool type --delay 20 "pear"
xdotool key Return
settle
click_at $(cell_place 2 1)
xdotool type --delay 20 "apple"
xdotool key Return
settle
screenshot 02-typed

echo "== Sorted by the first column"
click_at $((table_origin[0] + 85)) $((table_origin[1]))
screenshot 03-sorted

echo "== A row inserted through the window's Table menu, before the focused cell's row"
click_at $(cell_place 2 2)
xdotool key Escape
settle
click_at 351 8
click_at 380 33
screenshot 04-row-inserted

echo "== The first row's cells copied and pasted onto the fourth row"
click_at $((table_origin[0] + 9)) $((table_origin[1] + 26))
xdotool key ctrl+c
settle
click_at $((table_origin[0] + 9)) $((table_origin[1] + 26 * 4))
xdotool key ctrl+v
settle
screenshot 05-pasted

echo "== File > Export > As Rich Text"
export_as_rich_text "$export_file"
focus_document

echo "== The table dragged by its position handle to the page's right end stays drawn inside the text's column"
[ "$(dark_pixels_at_right_end)" -lt 50 ] || fail "the page's right end holds something before the drag"
drag_on_screen $((table_origin[0] + 4)) $((table_origin[1] - 20)) 990 $((table_origin[1] - 20))
screenshot 06-dragged-right
table_drawn_at_right_end || fail "the table dragged to the page's right end is not drawn there"

echo "== Save, quit: the store holds the table as shown"
xdotool key ctrl+s
settle
quit_program
echo "exported edges: $(exported_cell_edges | tr '\n' ' '); shown: $(shown_cell_edges | tr '\n' ' ')"
[ "$(exported_cell_edges)" = "$(shown_cell_edges)" ] ||
  fail "the exported table's columns are not as wide as the window showed them"
[ "$(cells_holding apple)" = 2 ] || fail "the store does not hold the typed and the pasted \"apple\""
[ "$(cells_holding pear)" = 1 ] || fail "the store does not hold the typed \"pear\""
[ "$(store_query "select count(*) from DataTableRow")" = 6 ] || fail "the store does not hold the inserted row"
[ -n "$(store_query "select viewState from qw_large_DataTable")" ] || fail "the table's view state was not stored"

echo "== Reopened, the document shows the table at the page's right end"
launch_program "$documents/Tables.qwr"
document_window="^Tables\$"
wait_for_window "Tables" >/dev/null
settle
turn_to_first_page
screenshot 07-reopened
table_drawn_at_right_end || fail "the reopened document does not draw the dragged table on its page"
quit_program

echo "The real-window table test passed."
