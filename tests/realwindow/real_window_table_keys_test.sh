#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a table that takes the keyboard and a
# movie with sound: Ctrl+Z in a cell being edited, which takes that cell's typing before the typing of the
# cell edited before it, and Ctrl+Shift+Z; texts typed into a new table's cells with Tab and Shift+Tab
# between them; a 3 x 4 range of spreadsheet cells (an HTML table and tab-separated text, as a spreadsheet
# offers them) pasted with Ctrl+V onto two cells selected by a click and a Shift-click; the page left with
# Ctrl+Shift+T while a cell is in editing; a movie with a sound track played on this X server, which has no
# audio device. The program keeps running throughout, and the saved store holds every typed and pasted text.
#   real_window_table_keys_test.sh <quirewright binary> <output folder> <clipboard cells helper> <movie>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 convert
cells_helper=${3:?Usage: ${0##*/} <quirewright binary> <output folder> <clipboard cells helper> <movie>}
movie_file=${4:?Usage: ${0##*/} <quirewright binary> <output folder> <clipboard cells helper> <movie>}
begin_real_window_test "$@"
# Qt's FFmpeg plugin leaks a little for every movie it opens (see real_window_movie_test.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

store="$documents/Keys.qwr/contents.qwrsq"
failure_details() { table_failure_details; }
cp "$movie_file" "$sandbox/counter-sound.mp4"

launch_program

echo "== A new document's first paragraph gets a table"
document_window="^Keys\$"
window=$(create_document "Keys")
open_first_paragraph "$window"
click_at "${first_text_place[@]}"
xdotool key super+ctrl+alt+t
settle
screenshot 01-table

echo "== Ctrl+Z in a cell being edited takes that cell's typing first, then the typing of the cell before"
click_at $(cell_place 4 1)
xdotool type --delay 20 "Ben"
xdotool key Return
settle
click_at $(cell_place 5 1)
xdotool type --delay 20 "Carl"
# Ben, Carl: how many cells of the saved store hold each.
cells_hold() {
  [ "$(cells_holding Ben),$(cells_holding Carl)" = "$1" ]
}
xdotool key ctrl+z
settle
screenshot 02-undone-in-cell
xdotool key ctrl+s
wait_until "Ctrl+Z in a cell being edited did not take that cell's typing alone" cells_hold 1,0
xdotool key ctrl+z
settle
xdotool key ctrl+s
wait_until "the next Ctrl+Z did not take the typing of the cell before" cells_hold 0,0
xdotool key ctrl+shift+z
settle
xdotool key Return ctrl+s
wait_until "Ctrl+Shift+Z did not bring back the typing of the cell before alone" cells_hold 1,0
program_runs

echo "== Texts typed into the cells, Tab and Shift+Tab between them"
click_at $(cell_place 1 1)
for text in one two three four five; do
  xdotool type --delay 20 "$text"
  xdotool key Tab
done
xdotool type --delay 20 "six"
xdotool key shift+Tab
xdotool type --delay 20 "FIVE"
xdotool key Return
settle
screenshot 03-typed
program_runs

echo "== A 3 x 4 spreadsheet range pasted with Ctrl+V onto two cells selected by a click and a Shift-click"
start_helper "$output/cells.log" "$cells_helper" 3 4
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/cells.log"
click_at $(cell_place 3 1)
xdotool keydown shift
click_at $(cell_place 3 2)
xdotool keyup shift
xdotool key ctrl+v
settle
stop_helper
screenshot 04-pasted
program_runs

echo "== Saved, the store holds every typed and pasted text"
xdotool key ctrl+s
typed_and_pasted_stored() {
  local text
  for text in one two three four FIVE six r1c1 r1c2 r1c3 r1c4 r2c1 r2c2 r2c3 r2c4 r3c1 r3c2 r3c3 r3c4; do
    [ "$(cells_holding "$text")" = 1 ] || return 1
  done
  [ "$(cells_holding five)" = 0 ]
}
wait_until "the store does not hold each typed and pasted text once" typed_and_pasted_stored
# The range went into the two selected cells and new columns and rows beside them: 5 + 2 columns, 5 + 2 rows.
[ "$(store_query "select count(*) from TableHeaderCell")" = 7 ] || fail "the paste did not add two columns"
[ "$(store_query "select count(*) from DataTableRow")" = 7 ] || fail "the paste did not add two rows"

echo "== The page left with Ctrl+Shift+T while a cell is in editing"
click_at $(cell_place 2 2)
xdotool key ctrl+shift+t
expect_shown "Table of Contents*"
screenshot 05-left
program_runs

echo "== A movie with a sound track plays on a machine without an audio device"
xdotool key ctrl+Next ctrl+Next ctrl+Next
expect_shown "Page 1*"
settle
click_at 300 450
click_at "${first_text_place[@]}"
xdotool key super+ctrl+alt+m
choose_in_panel "Movie Selection" "$sandbox/counter-sound.mp4"
settle
screenshot 06-movie
# The video above its transport bar, whose Play button stands at its lower left.
video_area=250x100+305+195
play_button=(313 328)
screen_area() {
  xwd -root -silent | /usr/bin/convert xwd:- -crop "$1" +repage rgb:- | md5sum
}
poster=$(screen_area "$video_area")
picture_moved_on() {
  [ "$(screen_area "$video_area")" != "$poster" ]
}
click_at "${play_button[@]}"
wait_until "the picture did not change after Play" picture_moved_on
screenshot 07-playing
program_runs

echo "== Saved and quit: the program ends normally"
xdotool key ctrl+s
wait_until "the store does not hold the movie" bash -c "[ \"\$(sqlite3 -readonly -batch -noheader '$store' 'select count(*) from Movie' 2>/dev/null)\" = 1 ]"
quit_program

echo "The real-window table keys test passed."
