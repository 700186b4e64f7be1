#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a drag on a chapter's page: a new document
# whose chapter is given three pages A, B and C (written into the package's store while the program is
# not running), the chapter's page shown, page A's line dragged below page C's, then dragged back above
# page B by its title text, then Undo twice. The saved store holds the order after each step. The window
# names the object it shows in its icon text.
#   real_window_outline_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3 python3
begin_real_window_test "$@"

store="$documents/Biology.qwr/contents.qwrsq"
document_window="^Biology\$"

# The page titles in their order, as the package's saved store holds them.
page_order() {
  sqlite3 -readonly -batch -noheader "$store" "select title from Page order by pageSortNumber" 2>/dev/null | paste -sd' '
}
order_is() {
  [ "$(page_order)" = "$1" ]
}

leader_x=600
# The page titles start right of their open arrows.
title_x=262

launch_program

echo "== A new document, closed again"
create_document "Biology" >/dev/null
quit_program

# Names the chapter's page "A" and gives the chapter the pages "B" and "C" after it.
python3 - "$store" <<'PYTHON'
import sqlite3, sys, uuid
connection = sqlite3.connect(sys.argv[1])
(chapter,) = connection.execute("select qw_pk from Chapter").fetchone()
connection.execute("update Page set title = 'A', pageSortNumber = 1.0")
# New rows take the store's next keys, which the store then counts on from.
(next_key,) = connection.execute("select value from qw_internal where key = 'nextKey'").fetchone()
for offset, title in ((0, "B"), (1, "C")):
    connection.execute("insert into Page (qw_pk, uuid, title, pageSortNumber, chapter) values (?, ?, ?, ?, ?)",
                       (next_key + offset, uuid.uuid4().bytes, title, float(offset + 2), chapter))
connection.execute("update qw_internal set value = ? where key = 'nextKey'", (next_key + 2,))
connection.commit()
PYTHON

echo "== The chapter's page lists A, B and C"
launch_program "$documents/Biology.qwr"
wait_for_window "Biology" >/dev/null
xdotool key ctrl+Next
xdotool key ctrl+Next
expect_shown "Chapter 1 - Title"
settle
screenshot 01-chapter-page
[ "$(page_order)" = "A B C" ] || fail "the store lists the pages as $(page_order) before the drag"

echo "== Page A's line dragged onto the lower half of page C's title moves A below C"
mapfile -t rows < <(leader_rows 400 900 30 100)
[ "${#rows[@]}" -eq 3 ] || fail "the chapter's page shows ${#rows[@]} leader rows instead of 3: ${rows[*]}"
# From the middle of A's line to just above C's leader, in the lower half of its title.
drag_on_screen "$leader_x" $((rows[0] - 5)) "$leader_x" $((rows[2] - 2))
screenshot 02-after-drag
xdotool key ctrl+s
wait_until "the saved store lists the pages as $(page_order), not B C A" order_is "B C A"

echo "== Page A dragged by its title text onto the upper half of B's title moves A in front again"
# The press on the title starts the drag: it neither selects the title's text nor starts editing it.
drag_on_screen "$title_x" $((rows[2] - 5)) "$leader_x" $((rows[0] - 14))
screenshot 03-after-title-drag
xdotool key ctrl+s
wait_until "after the drag by A's title the saved store lists the pages as $(page_order), not A B C" order_is "A B C"
[ "$(store_query "select count(*) from Page where title = 'A'")" = 1 ] || fail "the drag by its title changed page A's title"

echo "== Undo takes back the drag by the title, Undo again the first drag"
xdotool key ctrl+z
settle
xdotool key ctrl+s
wait_until "after one Undo the saved store lists the pages as $(page_order), not B C A" order_is "B C A"
xdotool key ctrl+z
settle
xdotool key ctrl+s
wait_until "after Undo the saved store lists the pages as $(page_order), not A B C" order_is "A B C"
screenshot 04-after-undo
quit_program
[ "$(page_order)" = "A B C" ] || fail "after quitting the store lists the pages as $(page_order)"

echo "The real-window outline test passed."
