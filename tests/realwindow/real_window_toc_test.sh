#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through the table of contents: a new document
# whose section gets a second chapter (chapter 1 holds pages A and B, chapter 2 pages C and D, written
# into the package's store while the program is not running). The contents are shown and opened to every
# level, a page is shown by a click on its page number and another with the keyboard (Down from a title to
# the next line's, Tab to its page number, Return), page C's line is dragged onto the upper half of
# page A's line, and the saved store must then hold C first in chapter 1. An anchor gives the contents a
# list of anchors' line, whose number follows a page added from the contents. The window names the object
# it shows in its icon text.
#   real_window_toc_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3 python3
begin_real_window_test "$@"

store="$documents/Biology.qwr/contents.qwrsq"
document_window="^Biology\$"

# Each chapter's page titles in order, as the package's saved store holds them ("1: A B | 2: C D").
chapter_pages() {
  sqlite3 -readonly -batch -noheader "$store" "
    select group_concat(c.chapterSortNumber || ':' || p.titles, ' | ') from Chapter c join (
      select chapter, group_concat(title, ' ') as titles from (select * from Page order by pageSortNumber)
      group by chapter) p on p.chapter = c.qw_pk order by c.chapterSortNumber" 2>/dev/null
}
pages_are() {
  [ "$(chapter_pages)" = "$1" ]
}

launch_program

echo "== A new document, closed again"
create_document "Biology" >/dev/null
quit_program

# Chapter 1 gets pages A and B, a new chapter 2 pages C and D (both first pages with sort number 1).
python3 - "$store" <<'PYTHON'
import sqlite3, sys, uuid
connection = sqlite3.connect(sys.argv[1])
(chapter, section) = connection.execute("select qw_pk, section from Chapter").fetchone()
connection.execute("update Page set title = 'A', pageSortNumber = 1.0")
(next_key,) = connection.execute("select value from qw_internal where key = 'nextKey'").fetchone()
connection.execute("insert into Chapter (qw_pk, uuid, title, chapterSortNumber, section) values (?, ?, ?, ?, ?)",
                   (next_key, uuid.uuid4().bytes, "Genetics", 2.0, section))
for offset, (title, number, owner) in enumerate((("B", 2.0, chapter), ("C", 1.0, next_key), ("D", 2.0, next_key))):
    connection.execute("insert into Page (qw_pk, uuid, title, pageSortNumber, chapter) values (?, ?, ?, ?, ?)",
                       (next_key + 1 + offset, uuid.uuid4().bytes, title, number, owner))
connection.execute("update qw_internal set value = ? where key = 'nextKey'", (next_key + 4,))
connection.commit()
PYTHON
[ "$(chapter_pages)" = "1.0:A B | 2.0:C D" ] || fail "the prepared store holds $(chapter_pages)"

echo "== The table of contents, opened to every level"
launch_program "$documents/Biology.qwr"
wait_for_window "Biology" >/dev/null
xdotool key ctrl+shift+t
expect_shown "Table of Contents"
settle
screenshot 01-contents
# Shift-click on the section's arrow opens the section with all its chapters and pages.
xdotool mousemove 242 119 keydown shift click 1 keyup shift
settle
screenshot 02-opened
mapfile -t rows < <(leader_rows 500 800 20 60)
[ "${#rows[@]}" -eq 7 ] || fail "the opened contents show ${#rows[@]} leader rows instead of 7: ${rows[*]}"
number_x=964

echo "== A click on page D's number shows page D; the contents come back as they were left"
xdotool mousemove "$number_x" $((rows[6] - 5)) click 1
expect_shown "Page 2 - D"
settle
screenshot 03-page-d
xdotool key alt+Left
expect_shown "Table of Contents"
settle
mapfile -t rows < <(leader_rows 500 800 20 60)
[ "${#rows[@]}" -eq 7 ] || fail "back on the contents ${#rows[@]} leader rows show instead of 7: ${rows[*]}"

echo "== With the keyboard: from page C's title Down goes to page D's, Tab to its number, and Return shows page D"
# Page titles start right of their arrows, two indents in.
xdotool mousemove 305 $((rows[5] - 5)) click 1
settle
xdotool key Down
settle
screenshot 03b-keyboard-on-page-d
xdotool key Tab
settle
xdotool key Return
expect_shown "Page 2 - D"
settle
xdotool key alt+Left
expect_shown "Table of Contents"
settle
mapfile -t rows < <(leader_rows 500 800 20 60)
[ "${#rows[@]}" -eq 7 ] || fail "back on the contents ${#rows[@]} leader rows show instead of 7: ${rows[*]}"

echo "== Page C's line dragged onto the upper half of page A's line moves C in front of A in chapter 1"
# From the middle of C's line to the upper part of A's title (its leader runs along the baseline).
drag_on_screen 600 $((rows[5] - 6)) 600 $((rows[2] - 15))
screenshot 04-after-drag
xdotool key ctrl+s
wait_until "the saved store holds $(chapter_pages), not C A B in chapter 1 and D in chapter 2" \
  pages_are "1.0:C A B | 2.0:D"

echo "== On page A an anchor is set in the paragraph's text, and New Link... offers it in the Anchor List"
mapfile -t rows < <(leader_rows 500 800 20 60)
xdotool mousemove "$number_x" $((rows[3] - 5)) click 1
expect_shown "Page 2 - A"
settle
screenshot 05-page-a
xdotool mousemove 242 118 click 1
settle
screenshot 06-paragraph-open
xdotool mousemove 330 144 click 1
settle
xdotool key End
xdotool key super+ctrl+alt+a
wait_for_window "Data Request" >/dev/null
xdotool type --delay 20 "Mitosis"
xdotool key Return
settle
xdotool mousemove 300 144 click 1
settle
xdotool key super+ctrl+alt+l
wait_until "New Link... showed no window titled \"Anchor List\"" window_shown '^Anchor List$'
settle
panel=$(visible_window '^Anchor List$')
eval "$(xdotool getwindowgeometry --shell "$panel")"
# The panel is a tool window that the root screenshot shows black: take it by itself.
import -window "$panel" "$output/07-anchor-panel.png" 2>/dev/null || true

echo "== A click on the anchor's row and one on Select Anchor link to it at the text's selection"
xdotool mousemove $((X + 210)) $((Y + 38)) click 1
settle
import -window "$panel" "$output/08-anchor-chosen.png" 2>/dev/null || true
xdotool mousemove $((X + WIDTH - 45)) $((Y + HEIGHT - 23)) click 1
wait_until "the Anchor List stayed open after Select Anchor" window_gone '^Anchor List$'
# Without a window manager the keyboard goes back to the document window only with a click there.
xdotool mousemove 600 145 click 1
settle
xdotool key ctrl+s
links_to_mitosis() {
  [ "$(sqlite3 -readonly -batch -noheader "$store" \
        "select count(*) from Link l join LinkTarget t on l.linkTarget = t.qw_pk where t.name = 'Mitosis'" 2>/dev/null)" = 1 ]
}
wait_until "the saved store holds no link to the anchor Mitosis" links_to_mitosis
screenshot 09-linked

echo "== A page added from the contents renumbers the list of anchors' line at once"
xdotool key ctrl+shift+t
expect_shown "Table of Contents"
settle
mapfile -t rows < <(leader_rows 500 800 20 60)
[ "${#rows[@]}" -eq 8 ] || fail "the contents show ${#rows[@]} leader rows instead of 7 and the list of anchors' line: ${rows[*]}"
# The number at the right end of the last line, the list of anchors'.
anchors_number() {
  screen_pixels gray "50x22+925+$((${1} - 18))" | md5sum
}
anchors_number_before=$(anchors_number "${rows[7]}")
screenshot 10-contents-with-anchors
# Page A's title takes the focus, and Document > New Page adds a page after it.
xdotool mousemove 302 $((rows[3] - 5)) click 1
settle
xdotool mousemove 170 8 click 1
settle
xdotool mousemove 193 73 click 1
anchors_line_renumbered() {
  local now
  mapfile -t now < <(leader_rows 500 800 20 60)
  [ "${#now[@]}" -eq 9 ] && [ "$(anchors_number "${now[8]}")" != "$anchors_number_before" ]
}
wait_until "the list of anchors' line kept its page number after a page was added before it" anchors_line_renumbered
screenshot 11-page-added
quit_program

echo "The real-window table-of-contents test passed."
