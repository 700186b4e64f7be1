#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through the table of contents of a long
# document: one section of 20 chapters of 100 pages each (2,000 pages, written into the package's store
# while the program is not running; the last page is titled "Omega"). The contents are opened to every
# level with a Shift-click on the section's arrow and scrolled to their end with the mouse wheel; the
# page number of the last line then shows page Omega. The last chapter's page, scrolled to its end the
# same way, ends with page Omega's line too.
#   real_window_long_toc_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3 python3
begin_real_window_test "$@"

store="$documents/Atlas.qwr/contents.qwrsq"
document_window="^Atlas\$"

launch_program

echo "== A new document, closed again"
create_document "Atlas" >/dev/null
quit_program

# The first chapter gets 99 more pages, 19 new chapters 100 pages each.
python3 - "$store" <<'PYTHON'
import sqlite3, sys, uuid
connection = sqlite3.connect(sys.argv[1])
(chapter, section) = connection.execute("select qw_pk, section from Chapter").fetchone()
connection.execute("update Page set title = 'Page 1', pageSortNumber = 1.0")
(next_key,) = connection.execute("select value from qw_internal where key = 'nextKey'").fetchone()
chapters = [chapter]
for number in range(2, 21):
    connection.execute("insert into Chapter (qw_pk, uuid, title, chapterSortNumber, section) values (?, ?, ?, ?, ?)",
                       (next_key, uuid.uuid4().bytes, "Chapter %d" % number, float(number), section))
    chapters.append(next_key)
    next_key += 1
for chapter_number, owner in enumerate(chapters, start=1):
    for number in range(1, 101):
        if chapter_number == 1 and number == 1:
            continue
        title = "Omega" if chapter_number == 20 and number == 100 else "Page %d" % number
        connection.execute("insert into Page (qw_pk, uuid, title, pageSortNumber, chapter) values (?, ?, ?, ?, ?)",
                           (next_key, uuid.uuid4().bytes, title, float(number), owner))
        next_key += 1
connection.execute("update qw_internal set value = ? where key = 'nextKey'", (next_key,))
connection.commit()
PYTHON
[ "$(sqlite3 -readonly -batch -noheader "$store" "select count(*) from Page")" = 2000 ] \
  || fail "the prepared store does not hold 2,000 pages"

echo "== The table of contents, opened to every level"
launch_program "$documents/Atlas.qwr"
wait_for_window "Atlas" >/dev/null
xdotool key ctrl+shift+t
expect_shown "Table of Contents"
settle
# Shift-click on the section's arrow opens the section with all its chapters and pages.
xdotool mousemove 242 119 keydown shift click 1 keyup shift
settle
screenshot 01-opened
mapfile -t rows < <(leader_rows 500 800 20 60)
[ "${#rows[@]}" -ge 20 ] || fail "the opened contents show ${#rows[@]} leader rows: ${rows[*]}"

# Scrolls the page under the pointer to its end with the mouse wheel, until its column stays as it is:
# the page learns its true height on the way down. Its pixels are compared, not its leader rows: lines
# of one height stand on the same rows after most scrolls.
wheel_to_the_end() {
  local before="" now="" round
  xdotool mousemove 600 500
  for round in $(seq 1 60); do
    xdotool click --repeat 100 --delay 2 5
    settle
    now=$(screen_pixels gray "760x700+220+100" | md5sum)
    [ "$now" = "$before" ] && return 0
    before=$now
  done
  fail "the $1 still moved after 6,000 steps of the wheel"
}

# Clicks the page number of the lowest line shown, which stands at the right end of the line, left of
# the scroll bar, and expects page Omega.
follow_the_last_page_number() {
  mapfile -t rows < <(leader_rows 500 800 20 60)
  [ "${#rows[@]}" -ge 10 ] || fail "at the end the $1 shows ${#rows[@]} leader rows: ${rows[*]}"
  xdotool mousemove 935 $((rows[${#rows[@]} - 1] - 5)) click 1
  expect_shown "Page * - Omega"
  settle
}

echo "== Scrolled to the end with the mouse wheel"
wheel_to_the_end "contents"
screenshot 02-at-the-end

echo "== The last line's page number shows page Omega"
follow_the_last_page_number "contents"
screenshot 03-omega

echo "== The last chapter's page, scrolled to its end, ends with page Omega"
# The chapter link of the page's header bar.
xdotool mousemove 465 50 click 1
expect_shown "Chapter 20 - *"
settle
screenshot 04-chapter
wheel_to_the_end "chapter page"
screenshot 05-chapter-end
follow_the_last_page_number "chapter page"

quit_program
echo "The real-window long-contents test passed."
