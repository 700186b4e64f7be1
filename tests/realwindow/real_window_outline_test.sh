#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a drag on a chapter's page: a new document
# whose chapter is given three pages A, B and C (written into the package's store while the program is
# not running), the chapter's page shown, page A's line dragged below page C's, then dragged back above
# page B by its title text, then Undo twice. The saved store holds the order after each step. The window
# names the object it shows in its icon text. Then, with three sections in the order a drag leaves them
# (Sec2, Sec3, Sec1), Document > Delete Section from the title of Sec3's page shows Sec1's page, whose
# number reads as on the same page shown again, after the deletion and after its Undo.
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

# Sec1 (the document's section) goes last; Sec2 and Sec3 come before it, each with a chapter and a page.
python3 - "$store" <<'PYTHON'
import sqlite3, sys, uuid
connection = sqlite3.connect(sys.argv[1])
connection.execute("update Section set title = 'Sec1', sectionSortNumber = 3.0")
(next_key,) = connection.execute("select value from qw_internal where key = 'nextKey'").fetchone()
for title, sort in (("Sec2", 1.0), ("Sec3", 2.0)):
    section, chapter, page = next_key, next_key + 1, next_key + 2
    next_key += 3
    connection.execute("insert into Section (qw_pk, uuid, title, sectionSortNumber) values (?, ?, ?, ?)",
                       (section, uuid.uuid4().bytes, title, sort))
    connection.execute("insert into Chapter (qw_pk, uuid, title, chapterSortNumber, section) values (?, ?, ?, ?, ?)",
                       (chapter, uuid.uuid4().bytes, title + " chapter", 1.0, section))
    connection.execute("insert into Page (qw_pk, uuid, title, pageSortNumber, chapter) values (?, ?, ?, ?, ?)",
                       (page, uuid.uuid4().bytes, title + " page", 1.0, chapter))
connection.execute("update qw_internal set value = ? where key = 'nextKey'", (next_key,))
connection.commit()
PYTHON

# The section page's "Section N - ", left of its title.
section_number_pixels() {
  screen_pixels gray 120x30+225+70 | md5sum
}
# Shows the chapter's page and the section's page again: a page made afresh reads the number as it is now.
section_number_shown_afresh() {
  xdotool key ctrl+Next
  expect_shown "Chapter 1 - Title"
  xdotool key ctrl+Prior
  expect_shown "$1"
  settle
  section_number_pixels
}

echo "== Delete Section from the title of Sec3's page shows Sec1's page, numbered 2"
# Edits leave the document's title marked until the next save.
document_window="^Biology\\*?\$"
launch_program "$documents/Biology.qwr"
wait_for_window "Biology" >/dev/null
xdotool key ctrl+shift+t
expect_shown "Table of Contents"
# Sec2, its chapter and page, then Sec3, its chapter and page.
for _ in 1 2 3 4 5 6; do
  xdotool key ctrl+Next
done
expect_shown "Page 1 - Sec3 page"
settle
click_at 345 84
# Document > Delete Section, after New Section, New Chapter and New Page.
xdotool key alt+d
settle
xdotool key Down Down Down Return
expect_shown "Section 2 - Sec1"
settle
screenshot 05-after-delete-section
after_deletion=$(section_number_pixels)
[ "$after_deletion" = "$(section_number_shown_afresh "Section 2 - Sec1")" ] ||
  fail "after Delete Section Sec1's page read another number than the same page shown again (05-after-delete-section)"

echo "== Undo brings Sec3 back before Sec1: the page shown reads 3"
xdotool key ctrl+z
expect_shown "Section 3 - Sec1"
settle
screenshot 06-after-undo
after_undo=$(section_number_pixels)
[ "$after_undo" = "$(section_number_shown_afresh "Section 3 - Sec1")" ] ||
  fail "after Undo of Delete Section Sec1's page read another number than the same page shown again (06-after-undo)"
[ "$after_undo" != "$after_deletion" ] || fail "Sec1's page read the same number before and after the Undo"
quit_program

echo "The real-window outline test passed."
