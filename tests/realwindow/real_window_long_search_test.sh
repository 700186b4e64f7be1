#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through searches in a paragraph of 300,000
# characters of numbered words ("w000001 w000002 ...", written into the package's store while the program is
# not running): the first 200,000 characters stand on one line, the rest on lines of 500 words, which the
# text lays out only later. A marked word in the middle of the long line ("K5w020626") and one at the end of
# the text ("Z9w037500") are each searched for with Find in Document...; a click on the hit's place link
# shows the paragraph's page, which must scroll to the hit and show its yellow mark, and then still scroll
# with the wheel; a plain search's count stands alone. Then, with busy loops on the program's processor, Ctrl+End and a word typed key by key: the
# page shows the text after every key, Save stores the word at the end, and the wheel stops where the page
# ends, with the text's last lines in view. Last, a regular expression that runs away on the long line says
# below its count that the search stopped before the end; after the document is opened again, with the long
# text read from the file, such a search still lists the four titles that come before the text.
#   real_window_long_search_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3 python3
begin_real_window_test "$@"

store="$documents/Numbered.qwr/contents.qwrsq"
document_window="^Numbered\\*?\$"
long_length=300000

failure_details() {
  echo "The window shows: $(shown_object)"
  echo "The mark's top row on the screen: \"$(mark_top_row)\""
}

# The paragraph page's scroll area: right of the side pane, below the page's title, left of the scroll bar.
page_area=770x680+210+110
page_area_top=110
page_area_bottom=790

# The screen row of the top of the search hit's yellow mark in the page area; nothing when none is shown.
mark_top_row() {
  screen_pixels rgb "$page_area" | python3 -c '
import sys
width, top = int(sys.argv[1]), int(sys.argv[2])
pixels = sys.stdin.buffer.read()
for y in range(len(pixels) // (3 * width)):
    row = pixels[3 * width * y:3 * width * (y + 1)]
    marked = sum(1 for x in range(width) if row[3 * x] > 240 and 190 <= row[3 * x + 1] <= 215 and row[3 * x + 2] < 40)
    if marked >= 20:
        print(top + y)
        break
' "${page_area%%x*}" "$page_area_top"
}

# The screen rows of the page area that show a line of text: many dark pixels (the "..." below the text
# has only a few).
text_rows() {
  screen_pixels gray "$page_area" | python3 -c '
import sys
width, top = int(sys.argv[1]), int(sys.argv[2])
pixels = sys.stdin.buffer.read()
for y in range(len(pixels) // width):
    if sum(1 for value in pixels[width * y:width * (y + 1)] if value < 100) >= 20:
        print(top + y)
' "${page_area%%x*}" "$page_area_top"
}

text_rows_at_least() {
  [ "$(text_rows | wc -l)" -ge "$1" ]
}

lowest_text_row() {
  text_rows | tail -n 1
}

stored_text_ends_with() {
  [[ "$(stored_text_tool end "$store" 2>/dev/null)" == *"$1" ]]
}

busy_loops=()
stop_busy_loops() {
  [ ${#busy_loops[@]} -eq 0 ] || kill "${busy_loops[@]}" 2>/dev/null || true
  busy_loops=()
}
trap 'stop_busy_loops; end_real_window_test' EXIT

# Whether the line below the search page's hit count shows grey text: the notice of a search its time limit
# stopped (the hit count stands above it, the first result line's black text would stand there otherwise).
time_limit_notice_shown() {
  screen_pixels gray 470x18+230+147 | python3 -c '
import sys
pixels = sys.stdin.buffer.read()
width = 470
rows = [pixels[width * y:width * (y + 1)] for y in range(len(pixels) // width)]
inked = [row for row in rows if sum(1 for value in row if value < 200) >= 20]
sys.exit(0 if inked and min(min(row) for row in inked) >= 100 else 1)
'
}

# Shows the search page and searches for the regular expression $1: the "Regular Expression" switch right
# of the search field, then the field.
search_for_regular_expression() {
  xdotool key ctrl+shift+f
  expect_shown "Search Results"
  settle
  click_at 787 113
  click_at 500 113
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
}

mark_shown() {
  [ -n "$(mark_top_row)" ]
}

mark_above() {
  local row
  row=$(mark_top_row)
  [ -n "$row" ] && [ "$row" -lt "$1" ]
}

# The mark stands lower than row ROW, or has gone below the page area.
mark_lower() {
  local row
  row=$(mark_top_row)
  [ -z "$row" ] || [ "$row" -gt "$1" ]
}

# Searches for WORD from the search page and shows its one hit with a click on its place link, which ends the
# result line at the right of the page below the search block.
show_hit_of() {
  xdotool key ctrl+shift+f
  expect_shown "Search Results"
  settle
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
  settle
  local window y
  window=$(visible_window "$document_window")
  eval "$(xdotool getwindowgeometry --shell "$window")"
  for y in $(seq 150 4 400); do
    xdotool mousemove --window "$window" $((WIDTH - 60)) "$y" click 1
    settle
    shows "Paragraph 1*" && return 0
    shows "Search Results" || fail "a click at height $y on the search page showed \"$(shown_object)\""
  done
  fail "no click on the result line of \"$1\" showed the hit's paragraph (the window shows \"$(shown_object)\")"
}

# The hit of WORD is scrolled to and marked on the paragraph's page, which then scrolls on with the wheel,
# down (DIRECTION "down") or, from a hit at the end of the page, up.
expect_hit_shown_and_page_scrolling() {
  local word=$1 shot=$2 direction=$3 row
  show_hit_of "$word"
  wait_until "the hit of \"$word\" is not marked in sight on the paragraph's page" mark_shown
  screenshot "$shot-hit-shown"
  row=$(mark_top_row)
  if [ "$direction" = down ]; then
    xdotool mousemove 600 450 click 5 click 5 click 5
    wait_until "the wheel does not scroll the paragraph's page on from the hit of \"$word\"" mark_above "$row"
  else
    xdotool mousemove 600 450 click 4 click 4 click 4
    wait_until "the wheel does not scroll the paragraph's page back from the hit of \"$word\"" mark_lower "$row"
  fi
  screenshot "$shot-scrolled-on"
}

launch_program

echo "== A new document, closed again, whose paragraph then holds $long_length characters of numbered words"
create_document "Numbered" >/dev/null
quit_program
stored_text_tool numbered "$store" "$long_length" 25000 K5@20626 Z9@37500 ||
  fail "the paragraph's stored text could not be replaced"
[ "$(stored_text_tool length "$store")" -ge "$long_length" ] || fail "the store does not hold the long text"

launch_program "$documents/Numbered.qwr"
wait_for_window "Numbered" >/dev/null

echo "== A hit in the middle of a line of 200,000 characters"
expect_hit_shown_and_page_scrolling "K5w0206" 01 down
xdotool key ctrl+shift+f
expect_shown "Search Results"
settle
time_limit_notice_shown && fail "the search page says a plain search was stopped by the time limit"

echo "== A hit at the end of the text, in lines laid out after the page appeared"
expect_hit_shown_and_page_scrolling "Z9w0375" 02 up

echo "== Typed at the end of the text beside busy processes, each key is shown and the page ends with the text"
# The program shares one processor with busy loops, as on a loaded machine: its layouts, measures and
# resizes then come in other orders than on a quiet one. Only that processor is loaded.
processor=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$app_pid/status")
taskset -a -p -c "$processor" "$app_pid" >/dev/null
for loop in 1 2 3 4 5 6; do
  taskset -c "$processor" bash -c 'while :; do :; done' &
  busy_loops+=($!)
done
click_at 600 400
xdotool key ctrl+End
settle
for key in space T A I L T Y P E D period; do
  xdotool key "$key"
  settle
  wait_until "the page shows no text after the key $key was typed at the end" text_rows_at_least 20
done
screenshot 03-typed-at-the-end
stop_busy_loops
xdotool key ctrl+s
wait_until "the store does not hold \"TAILTYPED.\" at the end of the text after Save" stored_text_ends_with " TAILTYPED."
# Ten wheel clicks go past the end of the text: the view stops where the page ends, with its last lines.
xdotool mousemove 600 450 click --repeat 10 --delay 50 5
settle
screenshot 04-page-end
lowest=$(lowest_text_row)
[ -n "$lowest" ] && [ "$lowest" -ge $((page_area_bottom - 150)) ] ||
  fail "at the end of the page its text ends at screen row \"$lowest\", above blank paper down to row $page_area_bottom"

echo "== A regular expression that runs away on the long line: the search page says it stopped before the end"
search_for_regular_expression '(\w+\s?)+!'
wait_until "the search page does not say the runaway search stopped before the end" time_limit_notice_shown
screenshot 05-stopped-by-the-time-limit
quit_program

echo "== Opened again, the runaway search lists the titles that come before the long text"
launch_program "$documents/Numbered.qwr"
wait_for_window "Numbered" >/dev/null
search_for_regular_expression '(\w+\s?)+$'
wait_until "the search page does not say the runaway search stopped before the end" time_limit_notice_shown
screenshot 06-stopped-after-reopening
# One result line, with its dotted leader, for each of the section's, chapter's, page's and paragraph's titles.
mapfile -t rows < <(leader_rows 640 880 15 30 | awk '$1 > 170 && $1 < 790')
[ "${#rows[@]}" -eq 4 ] ||
  fail "opened again, the stopped search lists ${#rows[@]} hits, not the four titles before the long text (leader rows: ${rows[*]})"
quit_program

echo "The real-window long search test passed."
