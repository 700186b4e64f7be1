#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through what a new table shows around its cells:
# Paragraph > New Table (Super+Ctrl+Alt+T) in a new document's first paragraph, whose grid is wider than its
# frame. The horizontal scroll bar's thumb (the darker of the bar's two shades) must stand at the left while
# the first columns show, and dragged to the right end it must show the last column, where a text is typed.
# Then Table > Show Legend must show the legend line under the table at once, Table > Hide Legend take it
# away, and Undo bring it back, all without the page being shown again; Save and Quit, and the store read.
#   real_window_table_view_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3
begin_real_window_test "$@"

store="$documents/Tables.qwr/contents.qwrsq"

failure_details() {
  echo "Scroll bar thumb and bar middle (x): $(thumb_and_bar_middle || echo none)"
  table_failure_details
}

# The new table's grid frame: its left edge and width, the row of its horizontal scroll bar, and the room
# under the bar where the legend line ("Table 1:" and its field) stands.
grid_left=${table_origin[0]}
grid_width=266
scroll_bar_y=$((table_origin[1] + 188))
legend_region="150x20+$((grid_left - 5))+$((scroll_bar_y + 10))"
# The Table menu, and its "Show Legend" (or "Hide Legend") entry, the last but one.
table_menu_place=(351 8)
legend_entry_place=(380 319)

# The middle of the scroll bar's thumb, then the middle of the bar, as x on the screen. The bar shows two
# shades over most of its length, the thumb's and the groove's; the thumb is the darker one.
thumb_and_bar_middle() {
  screen_pixels gray "${grid_width}x1+${grid_left}+${scroll_bar_y}" | python3 -c '
import sys
left = int(sys.argv[1])
pixels = sys.stdin.buffer.read()
runs = []
start = 0
for x in range(1, len(pixels) + 1):
    if x == len(pixels) or pixels[x] != pixels[start]:
        runs.append((x - start, pixels[start], start))
        start = x
runs.sort(reverse=True)
if len(runs) < 2:
    sys.exit(1)
length, _, start = min(runs[:2], key=lambda run: run[1])
print(left + start + length // 2, left + len(pixels) // 2)
' "$grid_left"
}

thumb_at_left() {
  local thumb middle
  read -r thumb middle < <(thumb_and_bar_middle) || return 1
  ((thumb < middle))
}

# Whether the legend line's dark text stands under the table.
legend_shown() {
  local dark
  dark=$(screen_pixels gray "$legend_region" | python3 -c 'import sys; print(sum(1 for value in sys.stdin.buffer.read() if value < 100))')
  ((dark > 20))
}

legend_gone() {
  ! legend_shown
}

launch_program

echo "== A table inserted into a new document's first paragraph"
create_document "Tables" >/dev/null
open_first_paragraph "Tables"
click_at "${first_text_place[@]}"
xdotool key super+ctrl+alt+t
settle
screenshot 01-table

echo "== The scroll bar's thumb stands at the left while the row numbers and first columns show"
wait_until "the scroll bar's thumb does not stand at the left while the first columns show" thumb_at_left

echo "== Dragged to the right end, the thumb shows the last column, into whose first cell a text is typed"
read -r thumb _ < <(thumb_and_bar_middle)
drag_on_screen "$thumb" "$scroll_bar_y" $((grid_left + grid_width - 20)) "$scroll_bar_y"
screenshot 02-scrolled
click_at $((grid_left + grid_width - 30)) $((table_origin[1] + 26))
xdotool type --delay 20 "last"
xdotool key Return
settle

echo "== Table > Show Legend shows the legend at once"
click_at "${table_menu_place[@]}"
click_at "${legend_entry_place[@]}"
wait_until "the legend did not appear under the table after Show Legend" legend_shown
screenshot 03-legend-shown

echo "== Table > Hide Legend takes it away, and Undo brings it back"
click_at "${table_menu_place[@]}"
click_at "${legend_entry_place[@]}"
wait_until "the legend stayed under the table after Hide Legend" legend_gone
xdotool key ctrl+z
wait_until "the legend did not come back after undoing Hide Legend" legend_shown

echo "== Save, quit: the store holds the typed text in the last column and the shown legend"
xdotool key ctrl+s
settle
quit_program
[ "$(store_query "select showLegend from DataTable")" = 1 ] || fail "the store does not hold the shown legend"
[ "$(store_query "select count(*) from TableCell where value = 'last' and qw_pos_tableRow =
                  (select max(qw_pos_tableRow) from TableCell)")" = 1 ] ||
  fail "the text typed at the right end of the scrolled grid is not in the last column"

echo "The real-window table view test passed."
