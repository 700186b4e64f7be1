#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through the table of contents of a long
# document: one section of 20 chapters of 100 pages each (2,000 pages, written into the package's store
# while the program is not running; the last page is titled "Omega"), the first page holding ten titled
# paragraphs. The contents are opened to every level with a Shift-click on the section's arrow. Tab then
# goes from the section's title through the lines in their order on screen, over more than two screens:
# each title it reaches gets a mark typed at its end, and the saved store must hold the marks on the
# section, the first chapter, its first page, that page's paragraphs and the pages after it, in that
# order. The contents are then scrolled to their end with the mouse wheel; the page number of the last
# line then shows page Omega. The last chapter's page, scrolled to its end the same way, ends with page
# Omega's line too.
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

# The first chapter gets 99 more pages, 19 new chapters 100 pages each; the first page's paragraph gets
# nine more beside it. The lines that Tab is to reach first, in their order on screen, are written into
# $tab_order, one "<table> <key> <arrow, title or link>" a place: the section (from its title on), the first
# chapter, its first page, that page's paragraphs (a paragraph's line has no arrow and no page number) and
# the chapter's next pages.
tab_order="$output/tab-order"
python3 - "$store" "$tab_order" <<'PYTHON'
import sqlite3, sys, uuid
connection = sqlite3.connect(sys.argv[1])
(chapter, section) = connection.execute("select qw_pk, section from Chapter").fetchone()
connection.execute("update Page set title = 'Page 1', pageSortNumber = 1.0")
(first_page,) = connection.execute("select qw_pk from Page").fetchone()
(next_key,) = connection.execute("select value from qw_internal where key = 'nextKey'").fetchone()
(paragraph,) = connection.execute("select qw_pk from Paragraph where page = ?", (first_page,)).fetchone()
connection.execute("update Paragraph set title = 'Paragraph 1', paragraphSortNumber = 1.0 where qw_pk = ?", (paragraph,))
columns = [row[1] for row in connection.execute("pragma table_info(Paragraph)")
           if row[1] not in ("qw_pk", "uuid", "title", "paragraphSortNumber")]
paragraphs = [paragraph]
for number in range(2, 11):
    connection.execute("insert into Paragraph (qw_pk, uuid, title, paragraphSortNumber, %s) select ?, ?, ?, ?, %s "
                       "from Paragraph where qw_pk = ?" % (", ".join(columns), ", ".join(columns)),
                       (next_key, uuid.uuid4().bytes, "Paragraph %d" % number, float(number), paragraph))
    paragraphs.append(next_key)
    next_key += 1
chapter_pages = [first_page]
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
        if chapter_number == 1:
            chapter_pages.append(next_key)
        next_key += 1
connection.execute("update qw_internal set value = ? where key = 'nextKey'", (next_key,))
connection.commit()
with open(sys.argv[2], "w") as order:
    order.write("Section %d title\nSection %d link\n" % (section, section))
    for table, key in [("Chapter", chapter), ("Page", first_page)]:
        order.write("%s %d arrow\n%s %d title\n%s %d link\n" % (table, key, table, key, table, key))
    for key in paragraphs:
        order.write("Paragraph %d title\n" % key)
    for key in chapter_pages[1:50]:
        order.write("Page %d arrow\nPage %d title\nPage %d link\n" % (key, key, key))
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
# The first page's paragraphs stand on lines without leaders.
mapfile -t rows < <(leader_rows 500 800 20 60)
[ "${#rows[@]}" -ge 15 ] || fail "the opened contents show ${#rows[@]} leader rows: ${rows[*]}"

echo "== Tab goes through the lines in their order on screen"
# To the end of the contents and back with the keyboard: lines made on the way join the window's focus
# chain after the others.
xdotool key ctrl+Next
settle
xdotool key ctrl+Prior
settle
# Into the section's title ("Title", after the number text "Section 1 - "); each title the focus reaches gets the mark ~N~, N its
# place in $tab_order. An arrow or a link reached takes no keys.
xdotool mousemove 385 119 click 1
settle
mapfile -t places < <(cut -d' ' -f3 "$tab_order")
for index in "${!places[@]}"; do
  if [ "$index" -gt 0 ]; then
    xdotool key Tab
  fi
  if [ "${places[$index]}" = title ]; then
    xdotool key End type "~$index~"
  fi
  if [ $((index % 10)) = 0 ]; then
    settle
  fi
done
settle
screenshot 01b-tabbed
xdotool key ctrl+s
# Where each mark landed, against where it was to land.
marks_where_tab_went() {
  python3 - "$store" "$tab_order" <<'PYTHON'
import re, sqlite3, sys
connection = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True)
expected = {}
for index, line in enumerate(open(sys.argv[2])):
    table, key, place = line.split()
    if place == "title":
        expected[index] = "%s key %s" % (table, key)
found = {}
for table in ("Section", "Chapter", "Page", "Paragraph"):
    for key, title in connection.execute("select qw_pk, title from %s where title like '%%~%%'" % table):
        for mark in re.findall(r"~(\d+)~", title):
            found[int(mark)] = "%s key %d" % (table, key)
wrong = ["mark %d on %s, not on %s" % (index, found.get(index, "nothing"), place)
         for index, place in sorted(expected.items()) if found.get(index) != place]
wrong += ["mark %d on %s, typed into a page number" % (index, place) for index, place in sorted(found.items())
          if index not in expected]
print("; ".join(wrong))
sys.exit(1 if wrong else 0)
PYTHON
}
section_marked() {
  [ "$(sqlite3 -readonly -batch -noheader "$store" "select count(*) from Section where title like '%~0~%'" 2>/dev/null)" = 1 ]
}
wait_until "the saved store holds no mark on the section's title" section_marked
misplaced=$(marks_where_tab_went) || fail "Tab left the order of the lines on screen: ${misplaced:0:1500}"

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
