#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through what an outline line must show right: a
# chapter title renamed in place on the contents page keeps the chapter the menu commands' target while
# its caret stays there (Document > New Chapter adds a chapter after it); a page dragged over the lower
# half of a closed page line in the chapter view shows the accent line along that line's bottom; on the
# section page a title renamed and confirmed with Return keeps the focus, so New Chapter still adds a
# chapter after it; and after a menu opened and closed from one title, a click on another leaves only
# that one tinted.
#   real_window_outline_title_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3 python3
begin_real_window_test "$@"

package="$documents/Outline.qwr"
store="$package/contents.qwrsq"
document_window="^Outline\\*?\$"

failure_details() {
  echo "Shown: $(shown_object)"
  echo "Chapters saved: $(chapter_titles)"
}

chapter_titles() {
  sqlite3 -readonly -batch -noheader "$store" "select title from Chapter order by chapterSortNumber" 2>/dev/null | paste -sd'|'
}

chapters_saved() {
  [ "$(chapter_titles)" = "$1" ]
}

# The screen rows between TOP and BOTTOM where most of the stretch from x = 300 to 900 is tinted with the
# accent colour (blue well above red), as the drop line is; the dotted leaders are grey.
accent_rows() {
  screen_pixels rgb "600x$(($2 - $1))+300+$1" | python3 -c '
import sys
top = int(sys.argv[1])
pixels = sys.stdin.buffer.read()
width = 600
for y in range(len(pixels) // (3 * width)):
    row = pixels[3 * width * y:3 * width * (y + 1)]
    tinted = sum(1 for x in range(width) if row[3 * x + 2] > row[3 * x] + 40)
    if tinted > width // 2:
        print(top + y)
' "$1"
}

# The bands of screen rows between TOP and BOTTOM where the stretch from x = 230 to 700 (the titles, left of
# the leaders' ends and the page numbers) holds a run of pixels tinted with the selection colour, as
# "top-bottom" (blue above red and green: the title being edited stands on a light tint of it).
tint_bands() {
  screen_pixels rgb "470x$(($2 - $1))+230+$1" | python3 -c '
import sys
top = int(sys.argv[1])
pixels = sys.stdin.buffer.read()
width = 470
tinted_rows = []
for y in range(len(pixels) // (3 * width)):
    row = pixels[3 * width * y:3 * width * (y + 1)]
    tinted = sum(1 for x in range(width)
                 if row[3 * x + 2] > row[3 * x] + 15 and row[3 * x + 2] > row[3 * x + 1] + 5 and row[3 * x] > 150)
    if tinted > 20:
        tinted_rows.append(top + y)
bands = []
for y in tinted_rows:
    if bands and y == bands[-1][1] + 1:
        bands[-1][1] = y
    else:
        bands.append([y, y])
print(" ".join("%d-%d" % (first, last) for first, last in bands))
' "$1"
}

# Reads the screen rows of the section page's chapter leaders into `rows`; fails unless there are COUNT.
read_chapter_rows() {
  settle
  mapfile -t rows < <(leader_rows 500 800 20 60)
  [ "${#rows[@]}" -eq "$1" ] || fail "the section page shows ${#rows[@]} chapter lines instead of $1: ${rows[*]}"
}

# A click on the title of the chapter line whose leader stands at screen row ROW.
click_chapter_title() {
  click_at 380 $(($1 - 5))
}

launch_program

echo "== On the contents page the chapter's title is renamed in place"
window=$(create_document "Outline")
settle
# The section's open arrow; its chapter's line comes below it, the title right of "Chapter 1 - ".
click_at 242 118
click_at 400 145
xdotool key End
xdotool type --delay 20 " renamed"
settle
screenshot 01-renamed

echo "== Document > New Chapter with the caret still in that title adds a chapter after it"
# The menu's first item is New Section; the next enabled one is New Chapter unless it is dimmed.
xdotool key alt+d
settle
xdotool key Down Return
settle
expect_shown "Section 1 - Title"
screenshot 02-new-chapter
xdotool key ctrl+s
wait_until "the saved chapters are not the renamed one and a new one after it" chapters_saved "Title renamed|Title"

echo "== The chapter view of the first chapter lists two closed page lines"
focus_document
xdotool key ctrl+Next
expect_shown "Chapter 1 - Title renamed"
settle
click_at 300 84
# Document > New Page (the second enabled item with a page title in focus) adds a page after it.
xdotool key ctrl+Next
expect_shown "Page 1 - Title"
settle
click_at 300 84
xdotool key alt+d
settle
xdotool key Down Down Return
settle
xdotool key ctrl+Prior
expect_shown "Chapter 1 - Title renamed"
settle
screenshot 03-chapter-view

echo "== Page 1 dragged over the lower half of page 2's closed line shows the drop line along its bottom"
# The two lines' titles stand at 118 and 143, 25 points apart; page 2's line ends at 156.
xdotool mousemove 600 118
settle
xdotool mousedown 1
for y in 122 128 134 140 146 150; do
  xdotool mousemove 600 "$y"
  sleep 0.1
done
settle
screenshot 04-dragging
rows=$(accent_rows 131 162)
xdotool mouseup 1
settle
[ -n "$rows" ] || fail "no drop line was drawn below the closed page line"
echo "Drop line at screen row(s) $(echo "$rows" | paste -sd' ')"

echo "== On the section page a chapter title renamed with Return keeps the focus: New Chapter adds one after it"
xdotool key ctrl+Prior
expect_shown "Section 1 - Title"
read_chapter_rows 2
click_chapter_title "${rows[0]}"
xdotool key ctrl+a
xdotool type --delay 20 "Cells"
xdotool key Return
settle
screenshot 05-renamed-with-return
xdotool key alt+d
settle
xdotool key Down Return
settle
expect_shown "Section 1 - Title"
xdotool key ctrl+s
wait_until "the saved chapters are not the renamed one with a new one after it" chapters_saved "Cells|Title|Title"

echo "== After a menu opened from the first title and closed, a click on the last title tints only that one"
read_chapter_rows 3
click_chapter_title "${rows[0]}"
xdotool key alt+d
settle
xdotool key Escape
settle
click_chapter_title "${rows[2]}"
screenshot 06-second-title-clicked
bands=$(tint_bands 100 400)
echo "Tinted title rows: $bands"
[ -n "$bands" ] && [ "${bands/ /}" = "$bands" ] || fail "not one title stands tinted but these rows: \"$bands\""
first=${bands%-*} last=${bands#*-}
((first <= rows[2] - 5 && rows[2] - 5 <= last)) || fail "the tinted rows $bands are not the clicked title's at $((rows[2] - 5))"
echo "The real-window outline title test passed."
