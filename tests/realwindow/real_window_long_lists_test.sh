#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through long lists of a document of 60 pages
# (written into the package's store while the program is not running), each holding one paragraph titled
# "Hit 01" to "Hit 60" with a text of a thousand characters of words and spaces, a figure and an anchor.
# - The search page's hits of "hit", the list of figures and the list of anchors are each scrolled to their
#   end with the mouse wheel and the lowest line's place link clicked: the press must leave the list where
#   the wheel left it, and the click show that line's paragraph ("Hit 60" for the hits and the figures).
# - A slow regular expression (each text takes it tens of milliseconds) searches page after page: while it
#   runs the page shows the "Stop" button, and a click on it ends the search with fewer hits than the whole
#   search lists.
# The window names the object it shows in its icon text (_NET_WM_ICON_NAME), which xprop reads.
#   real_window_long_lists_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3 python3
begin_real_window_test "$@"

store="$documents/Hits.qwr/contents.qwrsq"
document_window="^Hits\\*?\$"

failure_details() {
  echo "The window shows: $(shown_object)"
}

# The screen row of the lowest place link in the right part of the window: the lowest row of link-blue
# ink (not the greyer blue of the focused field's frame); nothing when none is shown.
lowest_link_row() {
  local window
  window=$(visible_window "$document_window")
  eval "$(xdotool getwindowgeometry --shell "$window")"
  screen_pixels rgb "200x$((HEIGHT - 150))+$((X + WIDTH - 200))+$((Y + 150))" | python3 -c '
import sys
width, top = 200, int(sys.argv[1])
pixels = sys.stdin.buffer.read()
rows = [i // width for i in range(len(pixels) // 3)
        if pixels[3 * i + 2] > 200 and pixels[3 * i + 2] - max(pixels[3 * i], pixels[3 * i + 1]) > 100]
if rows:
    print(top + max(rows))
' "$((Y + 150))"
}

# The list area's dark ink above screen row BOTTOM (the line pressed below it may take a tint).
list_ink_above() {
  screen_pixels gray "740x$(($1 - 150))+220+150" | python3 -c '
import hashlib, sys
print(hashlib.md5(bytes(value < 100 for value in sys.stdin.buffer.read())).hexdigest())
'
}

# Scrolls the list page shown ($1 names it) to its end with the wheel and clicks the place link of its
# lowest line: the press must not move the list, and the click must show a paragraph.
click_the_last_link_after_the_wheel() {
  local row before window
  xdotool mousemove 600 600 click --repeat 40 --delay 30 5
  settle
  screenshot "${1// /-}-scrolled-to-the-end"
  row=$(lowest_link_row)
  [ -n "$row" ] || fail "no place link is shown on the $1 after the wheel scrolled it"
  before=$(list_ink_above $((row - 40)))
  window=$(visible_window "$document_window")
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + WIDTH - 60)) $((row - 4)) mousedown 1
  settle
  screenshot "${1// /-}-pressed"
  [ "$(list_ink_above $((row - 40)))" = "$before" ] || fail "a press on the last line's place link moved the $1"
  xdotool mouseup 1
  expect_shown "Paragraph *"
  settle
}

# The row of the hit count, below the search field: the count in grey and, while a search runs, the
# "Stop" button beside it.
count_row=400x24+230+128

# The place of the "Stop" button's black label ("X Y"); nothing while the row shows only the grey count.
stop_label_place() {
  screen_pixels gray "$count_row" | python3 -c '
import sys
width, left, top = 400, 230, 128
pixels = sys.stdin.buffer.read()
dark = [i for i, value in enumerate(pixels) if value < 90]
if len(dark) >= 10:
    print(left + sum(i % width for i in dark) // len(dark), top + sum(i // width for i in dark) // len(dark))
'
}

stop_shown() {
  [ -n "$(stop_label_place)" ]
}

count_row_pixels() {
  screen_pixels gray "$count_row" | md5sum
}

# Types PATTERN into the search field as a regular expression and presses Return.
search_for_regular_expression() {
  click_at 787 113
  click_at 500 113
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
}

launch_program

echo "== A new document, closed again, that then holds 60 pages of a paragraph with a figure and an anchor each"
create_document "Hits" >/dev/null
quit_program
stored_text_tool prose "$store" 1000 || fail "the paragraph's stored text could not be replaced"
write_png "$documents/Hits.qwr/Resources/photo.png" 4 4 40 120 200
python3 - "$store" <<'PYTHON'
import sqlite3, sys, uuid
connection = sqlite3.connect(sys.argv[1])
(page, chapter) = connection.execute("select qw_pk, chapter from Page").fetchone()
(paragraph,) = connection.execute("select qw_pk from Paragraph").fetchone()
(next_key,) = connection.execute("select value from qw_internal where key = 'nextKey'").fetchone()
connection.execute("update Page set title = 'Page 01', pageSortNumber = 1.0")
connection.execute("update Paragraph set title = 'Hit 01', paragraphSortNumber = 1.0")
columns = [row[1] for row in connection.execute("pragma table_info(Paragraph)")
           if row[1] not in ("qw_pk", "uuid", "title", "paragraphSortNumber", "page")]
for number in range(2, 61):
    connection.execute("insert into Page (qw_pk, uuid, title, pageSortNumber, chapter) values (?, ?, ?, ?, ?)",
                       (next_key, uuid.uuid4().bytes, "Page %02d" % number, float(number), chapter))
    connection.execute("insert into Paragraph (qw_pk, uuid, title, paragraphSortNumber, page, %s) "
                       "select ?, ?, ?, 1.0, ?, %s from Paragraph where qw_pk = ?"
                       % (", ".join(columns), ", ".join(columns)),
                       (next_key + 1, uuid.uuid4().bytes, "Hit %02d" % number, next_key, paragraph))
    connection.execute("insert into qw_large_Paragraph (qw_pk, text) select ?, text from qw_large_Paragraph "
                       "where qw_pk = ?", (next_key + 1, paragraph))
    next_key += 2
for number, (owner,) in enumerate(connection.execute("select qw_pk from Paragraph order by title").fetchall(), start=1):
    connection.execute("insert into Figure (qw_pk, id, characterIndex, legend, imageFileName, pixelWidth, pixelHeight, "
                       "paragraph) values (?, ?, 0, ?, 'photo.png', 4, 4, ?)",
                       (next_key, uuid.uuid4().bytes, "Figure %02d" % number, owner))
    connection.execute("insert into LinkTarget (qw_pk, id, characterIndex, name, paragraph) values (?, ?, 0, ?, ?)",
                       (next_key + 1, uuid.uuid4().bytes, "Anchor %02d" % number, owner))
    next_key += 2
connection.execute("update qw_internal set value = ? where key = 'nextKey'", (next_key,))
connection.commit()
PYTHON

launch_program "$documents/Hits.qwr"
wait_for_window "Hits" >/dev/null
xdotool key ctrl+f
expect_shown "Search Results"
settle
xdotool type --delay 20 "hit"
xdotool key Return
settle
screenshot 01-search-results

echo "== Each long list, scrolled to its end with the wheel, shows the paragraph of the last line clicked"
click_the_last_link_after_the_wheel "search page"
shows "Paragraph *Hit 60" || fail "the click on the last hit's place showed \"$(shown_object)\", not paragraph Hit 60"
# The list pages come before the search page, the anchors last.
xdotool key ctrl+shift+f
expect_shown "Search Results"
xdotool key ctrl+Prior
expect_shown "List of Anchors"
settle
click_the_last_link_after_the_wheel "list of anchors"
xdotool key ctrl+shift+f
expect_shown "Search Results"
xdotool key ctrl+Prior ctrl+Prior
expect_shown "List of Figures"
settle
click_the_last_link_after_the_wheel "list of figures"
shows "Paragraph *Hit 60" || fail "the click on the last figure's place showed \"$(shown_object)\", not paragraph Hit 60"

echo "== A slow regular expression searched to its end"
slow_pattern='(\w|\s)*zzq|cell'
xdotool key ctrl+shift+f
expect_shown "Search Results"
settle
search_for_regular_expression "$slow_pattern"
settle
stop_shown && fail "the \"Stop\" button is still shown after the search ended"
whole_count=$(count_row_pixels)
screenshot 05-slow-search-ended

echo "== Searched again, the slow search shows \"Stop\" while it runs, and stops when it is clicked"
xdotool key Return
wait_until "the page shows no \"Stop\" button while the slow search runs" stop_shown
screenshot 06-stop-shown
read -r stop_x stop_y < <(stop_label_place)
xdotool mousemove "$stop_x" "$stop_y" click 1
settle
screenshot 07-stopped
stop_shown && fail "the \"Stop\" button is still shown after it was clicked"
[ "$(count_row_pixels)" != "$whole_count" ] || fail "the stopped search shows the count of the whole search"
quit_program

echo "The real-window long lists test passed."
