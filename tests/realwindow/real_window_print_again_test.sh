#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool: a page whose paragraph holds lines of text, a
# figure pasted from another program and a movie, printed with File > Print Page to PDF... (Ctrl+P) ten
# times in a row, with an edit of the text and a trip to the table of contents and back before each print.
# Every PDF is rendered with pdftoppm and its words read with pdftotext: no word of the text may stand
# inside the printed figure or the movie's poster (an item printed before its text was laid out around it
# stands over a line).
#   real_window_print_again_test.sh <quirewright binary> <output folder> <clipboard image helper> <movie>
set -euo pipefail
step_timeout=30

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 python3 pdftotext pdftoppm /usr/bin/convert
usage="Usage: ${0##*/} <quirewright binary> <output folder> <clipboard image helper> <movie>"
image_helper=${3:?$usage}
movie_file=${4:?$usage}
begin_real_window_test "$@"
# Qt's FFmpeg plugin leaks a little for every movie it opens (see real_window_movie_test.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

package="$documents/Poster.qwr"
store="$package/contents.qwrsq"
document_window="^Poster\\*?\$"
prints=10

item_count() {
  store_query "select (select count(*) from Figure) + (select count(*) from Movie)" 2>/dev/null
}

items_are() {
  [ "$(item_count)" = "$1" ]
}

save_until_items() {
  focus_document
  xdotool key ctrl+s
  wait_until "the saved store does not come to hold $1 items" items_are "$1"
}

failure_details() {
  echo "Shown: $(shown_object)"
  echo "Items in the store: $(item_count 2>/dev/null || true)"
}

# The figure: a flat brown, which neither the text nor the movie's colour bars hold.
write_png "$sandbox/brown.png" 160 90 150 75 0
cp "$movie_file" "$sandbox/counter.mp4"
movie_file="$sandbox/counter.mp4"
install_stub_opener
launch_program

echo "== A new document whose first paragraph holds lines of text, a figure and a movie"
window=$(create_document "Poster")
open_first_paragraph "$window"
click_at "${first_text_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "Cells exchange water and salts through their membranes, and the membranes keep them apart. "
start_helper "$output/clipboard.log" "$image_helper" "$sandbox/brown.png"
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard.log"
xdotool key End ctrl+v
save_until_items 1
stop_helper
xdotool key End
xdotool type --delay 10 "Osmosis moves the water across, from the weaker solution to the stronger one. "
xdotool key super+ctrl+alt+m
choose_in_panel "Movie Selection" "$movie_file"
wait_until "the movie choice stayed open" window_gone "^Movie Selection$"
save_until_items 2
focus_document
xdotool key End
xdotool type --delay 10 "Diffusion spreads the salts until both sides hold the same share of them."
settle
screenshot 00-page

opened_count() {
  wc -l <"$opened"
}

has_opened() {
  [ "$(opened_count)" -ge "$1" ]
}

# The words pdftotext finds inside the printed figure (its brown) or the movie's poster (its yellow and
# magenta bars), in the page rendered at one pixel a point.
check_items_clear_of_text() {
  python3 - "$1" "$2" <<'PYTHON'
import re, subprocess, sys

image_path, words_path = sys.argv[1], sys.argv[2]
size = subprocess.run(["/usr/bin/convert", image_path, "-format", "%w %h", "info:"], check=True,
                      capture_output=True, text=True).stdout
width, height = map(int, size.split())
data = subprocess.run(["/usr/bin/convert", image_path, "-alpha", "off", "-depth", "8", "rgb:-"], check=True,
                      capture_output=True).stdout

def bounds(colours, tolerance):
    xs, ys = [], []
    for index in range(0, len(data), 3):
        pixel = data[index:index + 3]
        if any(all(abs(a - b) <= tolerance for a, b in zip(pixel, colour)) for colour in colours):
            xs.append(index // 3 % width)
            ys.append(index // 3 // width)
    # A few stray pixels of a letter's edge are no region: at least a 20-pixel square of them.
    if len(xs) < 400:
        return None
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)

regions = {
    "the figure": bounds([(150, 75, 0)], 12),
    "the movie's poster": bounds([(255, 255, 0), (255, 0, 255)], 40),
}
words = [(float(left), float(top), float(right), float(bottom), text) for left, top, right, bottom, text in
         re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                    open(words_path).read())]
problems = []
if len(words) < 20:
    problems.append(f"only {len(words)} words printed")
for name, region in regions.items():
    if not region:
        problems.append(f"{name} did not print")
        continue
    left, top, right, bottom = region
    # A pixel of overlap at an edge is rounding; a word's box half a line into the item is not.
    inside = [text for x0, y0, x1, y1, text in words
              if x0 < right - 1 and x1 > left + 1 and y0 < bottom - 2 and y1 > top + 2]
    if inside:
        problems.append(f"{name} at {region} stands over the words {inside}")
if problems:
    sys.exit("; ".join(problems))
PYTHON
}

failed_prints=()
for run in $(seq 1 $prints); do
  echo "== Print $run of $prints"
  focus_document
  # An edit of the text, then a trip to the table of contents and back to the page.
  click_at "${first_text_place[@]}"
  xdotool key ctrl+End
  xdotool type --delay 10 " $run"
  settle
  xdotool key ctrl+shift+t
  expect_shown "Table of Contents"
  xdotool key alt+Left
  expect_shown "Page 1 - Title"
  settle
  xdotool key ctrl+p
  wait_for_window "Page Printing Context" >/dev/null
  xdotool key Return
  wait_until "print $run was not opened in the viewer" has_opened "$run"
  url=$(sed -n "${run}p" "$opened" | sed 's|^file://||')
  printed_pdf=$(printf '%b' "${url//%/\\x}")
  [ -f "$printed_pdf" ] || fail "print $run is not at $printed_pdf"
  cp "$printed_pdf" "$output/print-$run.pdf"
  pdftoppm -r 72 -f 1 -l 1 -singlefile -png "$output/print-$run.pdf" "$output/print-$run"
  pdftotext -f 1 -l 1 -bbox "$output/print-$run.pdf" "$output/print-$run-words.html"
  if ! check_items_clear_of_text "$output/print-$run.png" "$output/print-$run-words.html"; then
    failed_prints+=("$run")
  fi
done
focus_document
quit_program

[ ${#failed_prints[@]} -eq 0 ] ||
  fail "an item stands over the text in prints ${failed_prints[*]} (see $output/print-*.png)"
for image in "$output"/*.xwd; do
  /usr/bin/convert "xwd:$image" "${image%.xwd}.png" 2>/dev/null && rm -f "$image" || true
done
echo "The real-window test of printing again and again passed."
