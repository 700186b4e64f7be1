#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a long list of search hits: a new
# document whose page is given 60 paragraphs titled "Hit 01" to "Hit 60" (written into the package's store
# while the program is not running) is searched for "hit". The list of hits is scrolled to its end with the
# mouse wheel and the last line's place link clicked: the press must leave the list where the wheel left
# it, and the click show the last hit's paragraph, "Hit 60". The window names the object it shows in its
# icon text (_NET_WM_ICON_NAME), which xprop reads.
#   real_window_search_list_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3 python3
begin_real_window_test "$@"

store="$documents/Hits.qwr/contents.qwrsq"
document_window="^Hits\$"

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

launch_program

echo "== A new document, closed again, whose page then holds 60 paragraphs titled \"Hit 01\" to \"Hit 60\""
create_document "Hits" >/dev/null
quit_program
python3 - "$store" <<'PYTHON'
import sqlite3, sys, uuid
connection = sqlite3.connect(sys.argv[1])
(paragraph,) = connection.execute("select qw_pk from Paragraph").fetchone()
(next_key,) = connection.execute("select value from qw_internal where key = 'nextKey'").fetchone()
connection.execute("update Paragraph set title = 'Hit 01', paragraphSortNumber = 1.0")
columns = [row[1] for row in connection.execute("pragma table_info(Paragraph)")
           if row[1] not in ("qw_pk", "uuid", "title", "paragraphSortNumber")]
for number in range(2, 61):
    connection.execute("insert into Paragraph (qw_pk, uuid, title, paragraphSortNumber, %s) select ?, ?, ?, ?, %s "
                       "from Paragraph where qw_pk = ?" % (", ".join(columns), ", ".join(columns)),
                       (next_key, uuid.uuid4().bytes, "Hit %02d" % number, float(number), paragraph))
    connection.execute("insert into qw_large_Paragraph (qw_pk, text) select ?, text from qw_large_Paragraph "
                       "where qw_pk = ?", (next_key, paragraph))
    next_key += 1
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

echo "== The wheel scrolls the list of hits to its end; a click on the last line's place shows the last hit"
xdotool mousemove 600 600 click --repeat 30 --delay 30 5
settle
screenshot 02-scrolled-to-the-end
row=$(lowest_link_row)
[ -n "$row" ] || fail "no place link is shown after the wheel scrolled the list"
window=$(visible_window "$document_window")
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH - 60)) $((row - 4)) mousedown 1
settle
screenshot 03-pressed
xdotool mouseup 1
settle
screenshot 04-hit-shown
shows "Paragraph *Hit 60" || fail "the click on the last line's place showed \"$(shown_object)\", not paragraph Hit 60"
quit_program

echo "The real-window search list test passed."
