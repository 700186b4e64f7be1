#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a movie's life in a paragraph: a movie
# file dragged from another program onto the paragraph's text, put in as a movie through the question the
# drop asks, shown with its first frame as the poster; Play runs it (the picture moves on from the poster
# and the last frame stays at the end); a second movie, 200 pixels wide, put in through Paragraph > New
# Movie..., shows its poster too; saved and quit, the store holds the movies and the package their files.
#   real_window_movie_test.sh <quirewright binary> <folder for screenshots and logs> <drag helper> <movie>
#                             <movie 200 pixels wide>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 python3
usage="Usage: ${0##*/} <quirewright binary> <output folder> <drag helper> <movie> <movie 200 pixels wide>"
drag_helper=${3:?$usage}
movie_file=${4:?$usage}
wide_movie_file=${5:?$usage}
begin_real_window_test "$@"
# Qt's FFmpeg plugin leaks a little for every movie it opens, and in the program the leak checker cannot
# tell it from FFmpeg calls of ours (FFmpeg keeps no frame pointers, and the slow unwinder that would tell
# them apart makes the program too slow to drive). The sanitizer build checks this run for memory errors;
# the other real-window tests check the program for leaks, and the movie tests check the movie code.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

package="$documents/Cinema.qwr"
document_window="^Cinema\\*?\$"
store="$package/contents.qwrsq"

# A fingerprint of the screen's pixels in the rectangle WIDTHxHEIGHT+X+Y.
screen_area() {
  screen_pixels rgb "$1" | md5sum
}

# How many pixels of the rectangle are neither black nor white (the counter's picture is colourful): their
# saturation, as HSL measures it, is above 30%.
coloured_pixels() {
  screen_pixels rgb "$1" | python3 -c '
import sys
pixels = sys.stdin.buffer.read()
coloured = 0
for index in range(0, len(pixels) - 2, 3):
    brightest, darkest = max(pixels[index:index + 3]), min(pixels[index:index + 3])
    lightness = (brightest + darkest) / 510
    if brightest != darkest and (brightest - darkest) / 255 / (1 - abs(2 * lightness - 1)) > 0.3:
        coloured += 1
print(coloured)
'
}

cp "$movie_file" "$sandbox/counter.mp4"
cp "$wide_movie_file" "$sandbox/wide.mp4"
launch_program

echo "== A new document shows the page of its one paragraph, opened"
window=$(create_document "Cinema")
open_first_paragraph "$window"

echo "== A movie file dragged from another program onto the text asks, and goes in as a movie"
start_helper "$output/drag.log" "$drag_helper" "$sandbox/counter.mp4" "${drag_helper_place[@]}"
wait_until "the drag helper did not show its window" grep -q ready "$output/drag.log"
drag_file_to 325 147
wait_for_window "Data Request" >/dev/null
screenshot 01-drop-question
xdotool key Return
wait_until "the drag did not end as a drop" grep -q dropped "$output/drag.log"
stop_helper
# The video above the transport bar, which lies over its lower edge.
video_area=260x110+303+198
shows_a_picture() {
  [ "$(coloured_pixels "$video_area")" -gt 5000 ]
}
wait_until "the movie shows no poster" shows_a_picture
settle
screenshot 02-movie-poster
[ "$(coloured_pixels "$video_area")" -gt 5000 ] || fail "the movie shows no poster"
poster=$(screen_area "$video_area")
picture_differs_from() {
  [ "$(screen_area "$video_area")" != "$1" ]
}

echo "== Play runs the movie: its picture moves on from the poster, and the last frame stays at its end"
xdotool mousemove --window "$window" 313 330 click 1
wait_until "the picture did not change after Play" picture_differs_from "$poster"
screenshot 03-movie-playing
! grep -q "The movie cannot be played" "$output/quirewright.log" || fail "the player refused the movie"
# The counter runs three seconds; once it has played to its end the player stops and the program idles.
settle
screenshot 04-movie-ended
picture_differs_from "$poster" || fail "the movie's end shows its first frame again"
[ "$(coloured_pixels "$video_area")" -gt 5000 ] || fail "the picture went away at the movie's end"

echo "== A movie 200 pixels wide (no multiple of 16) put in through Paragraph > New Movie... shows its poster"
# Its poster is its first frame converted at its own size, which once wrote past the end of the picture and
# ended the program.
xdotool mousemove --window "$window" "${first_text_place[@]}" click 1
xdotool key ctrl+End
xdotool key super+ctrl+alt+m
choose_in_panel "Movie Selection" "$sandbox/wide.mp4"
wait_until "the movie choice stayed open" window_gone "^Movie Selection$"
# Below the first movie, above its own transport bar.
wide_video_area=260x95+303+376
shows_the_wide_poster() {
  program_runs
  [ "$(coloured_pixels "$wide_video_area")" -gt 5000 ]
}
wait_until "the movie 200 pixels wide shows no poster" shows_the_wide_poster
settle
screenshot 05-wide-movie-poster
program_runs

echo "== Saved and quit: the store holds the movies and the package their files"
focus_document
xdotool key ctrl+s
settle
quit_program
[ "$(store_query "select count(*) from Movie")" = 2 ] || fail "the store does not hold exactly two movies"
for name in counter wide; do
  movie_name=$(store_query "select movieFileName from Movie where movieFileName like '$name%'")
  cmp -s "$sandbox/$name.mp4" "$package/Resources/$movie_name" ||
    fail "the package does not hold the file of the movie $name.mp4 (stored as \"$movie_name\")"
done
echo "PASSED"
