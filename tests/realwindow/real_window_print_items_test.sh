#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool: a page whose paragraph holds a figure (a PNG of
# clear colours), a two-page PDF, a movie, a table of 10 columns with header texts and a file reference, put
# in through the Paragraph menu's keys, the file dialogs and a file dropped from another program. The
# window's screenshot of the page is kept, then File > Print Page to PDF... (Ctrl+P) prints it; the PDF is
# rendered with pdftoppm and read with pdftotext, and each item's printed form is checked against what the
# window shows: the figure's and the PDF page's colours, every column's header and cells, no scroll bar
# drawn over the table, the table's columns at the widths and its rows at the heights the window gives them
# (the figure's width the scale between the two), the movie's poster and the file reference's legend. Return
# after typing that legend leaves the paragraph's text as it was.
#   real_window_print_items_test.sh <quirewright binary> <output folder> <drag helper> <clipboard image helper>
#                                   <clipboard cells helper> <movie>
set -euo pipefail
step_timeout=30

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 python3 pdfinfo pdftotext pdftoppm /usr/bin/convert
usage="Usage: ${0##*/} <quirewright binary> <output folder> <drag helper> <clipboard image helper> <clipboard cells helper> <movie>"
drag_helper=${3:?$usage}
image_helper=${4:?$usage}
cells_helper=${5:?$usage}
movie_file=${6:?$usage}
begin_real_window_test "$@"
# Qt's FFmpeg plugin leaks a little for every movie it opens (see real_window_movie_test.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

package="$documents/Handout.qwr"
store="$package/contents.qwrsq"
document_window="^Handout\\*?\$"
figure_png="$sandbox/stripes.png"
handout_pdf="$sandbox/osmosis.pdf"
reference_file="$sandbox/Reading list.txt"
reference_legend="Week five reading"
headers=(Kingdom Phylum Class Order Family Genus Species Habitat Diet Lifespan)

failure_details() {
  echo "Shown: $(shown_object)"
  echo "Items in the store: $(item_count 2>/dev/null || true)"
  echo "Header cells: $(store_query "select group_concat(value, ' ') from TableHeaderCell" 2>/dev/null || true)"
}

# A figure of three upright stripes of clear colours that neither the movie's colour bars nor the PDF's
# page hold: brown, teal and pink (the checker below knows them too).
python3 - "$figure_png" <<'PYTHON'
import struct, sys, zlib
width, height = 240, 120
stripes = [(150, 75, 0), (0, 128, 128), (250, 160, 190)]
row = b"".join(bytes(stripes[x * 3 // width]) for x in range(width))
rows = b"".join(b"\x00" + row for _ in range(height))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PYTHON

# A two-page PDF; the item shows the first, its orange band above a line of text.
write_pdf "$handout_pdf" 2
[ "$(pdfinfo "$handout_pdf" | awk '/^Pages:/ { print $2 }')" = 2 ] || fail "the generated PDF does not have two pages"
cp "$movie_file" "$sandbox/counter.mp4"
movie_file="$sandbox/counter.mp4"
printf 'Campbell, Biology, chapters 5 to 7.\n' >"$reference_file"

item_count() {
  store_query "select (select count(*) from DataTable) + (select count(*) from Figure) + (select count(*) from PDFObject)
               + (select count(*) from Movie) + (select count(*) from FileReference)" 2>/dev/null
}

store_items_are() {
  [ "$(item_count)" = "$1" ]
}

save_until_items() {
  focus_document
  xdotool key ctrl+s
  wait_until "the saved store does not come to hold $1 items" store_items_are "$1"
}

install_stub_opener
viewer_opened_a_file() {
  [ -s "$opened" ]
}

launch_program

echo "== A new document whose first paragraph holds a line of text"
window=$(create_document "Handout")
open_first_paragraph "$window"
click_at "${first_text_place[@]}"
xdotool key ctrl+a
xdotool type --delay 15 "Cells exchange water and salts through their membranes."
settle
screenshot 00-text

echo "== Paragraph > New Table, given five more columns by pasting spreadsheet cells after a cell, headers typed"
xdotool key super+ctrl+alt+t
save_until_items 1
# The left edge of the new table's grid at the middle of its header line, below the paragraph's first line.
table_origin=(325 201)
# Row r (0 = the header line, 1 = the first data row) and column c (1 = the first data column) on screen.
cell_place() {
  echo $((table_origin[0] + 40 + ($2 - 1) * 74)) $((table_origin[1] + 26 * $1))
}
start_helper "$output/cells.log" "$cells_helper" 2 5
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/cells.log"
click_at $(cell_place 1 1)
xdotool key Escape
settle
xdotool key ctrl+v
settle
stop_helper
screenshot 01-table-pasted
header_count() {
  store_query "select count(*) from TableHeaderCell" 2>/dev/null
}
headers_are() {
  [ "$(header_count)" = "$1" ]
}
# The store held the table before the paste, so the save is waited for by the columns it brings.
focus_document
xdotool key ctrl+s
wait_until "the saved table does not come to hold the 10 columns of the pasted range" headers_are 10
# A click on a header cell edits its text; Tab goes on to the next header cell.
click_at $(cell_place 0 1)
for header in "${headers[@]}"; do
  xdotool type --delay 15 "$header"
  xdotool key Tab
done
xdotool key Escape
settle
screenshot 01-headers-typed
headers_stored() {
  xdotool key ctrl+s
  [ "$(store_query "select count(*) from TableHeaderCell where value in ($(printf "'%s'," "${headers[@]}" | sed 's/,$//'))")" = 10 ]
}
wait_until "the store does not hold the ten typed header texts" headers_stored

echo "== Paragraph > New Figure, New PDF... and New Movie... at the end of the text"
# The caret goes back to the end of the text line, right of the table's anchor.
click_at 700 147
xdotool key End
xdotool key super+ctrl+alt+f
save_until_items 2
xdotool key super+ctrl+alt+p
choose_in_panel "PDF Document Selection" "$handout_pdf"
wait_until "the PDF choice stayed open" window_gone "^PDF Document Selection$"
save_until_items 3
xdotool key super+ctrl+alt+m
choose_in_panel "Movie Selection" "$movie_file"
wait_until "the movie choice stayed open" window_gone "^Movie Selection$"
save_until_items 4
settle
screenshot 02-figure-pdf-movie

echo "== The figure takes the striped image pasted onto it"
start_helper "$output/clipboard.log" "$image_helper" "$figure_png"
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard.log"
click_at 430 520
xdotool key ctrl+v
figure_has_image() {
  xdotool key ctrl+s
  [ -n "$(store_query "select imageFileName from Figure where imageFileName <> ''" 2>/dev/null)" ]
}
wait_until "the pasted image did not become the figure's" figure_has_image
stop_helper

echo "== A file dropped from another program onto the text goes in as a file reference"
start_helper "$output/drag.log" "$drag_helper" "$reference_file" "${drag_helper_place[@]}"
wait_until "the drag helper did not show its window" grep -q ready "$output/drag.log"
# A drag from the helper's window that rests over the text until the program has answered its position.
xdotool mousemove "${drag_helper_grip[@]}"
settle
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((drag_helper_grip[0] + (650 - drag_helper_grip[0]) * step / 10)) \
    $((drag_helper_grip[1] + (147 - drag_helper_grip[1]) * step / 10))
  sleep 0.1
done
for step in 1 2 3 4 5; do
  xdotool mousemove $((650 + step)) 147
  settle
done
xdotool mouseup 1
wait_for_window "Data Request" >/dev/null
screenshot 03-drop-question
xdotool key Return
wait_until "the drag did not end as a drop" grep -q dropped "$output/drag.log"
stop_helper
save_until_items 5
# The reference shows the file's icon and beside it its legend, "Info" while empty, right of the text's
# end; the file's name shows only in its help tag. On a busy machine the reference takes its place there
# some time after the save: a click before then would put the caret into the text instead.
legend_placeholder_shown() {
  screen_pixels gray "30x14+700+150" | python3 -c '
import sys
print(sum(1 for value in sys.stdin.buffer.read() if value < 200))' | { read -r grey; [ "$grey" -ge 10 ]; }
}
wait_until "the file reference's empty legend \"Info\" did not show right of the text" legend_placeholder_shown
settle
stored_text_length() {
  stored_text_tool length "$store"
}
length_before_legend=$(stored_text_length)
click_at 712 157
xdotool type --delay 15 "$reference_legend"
xdotool key Return
legend_stored() {
  xdotool key ctrl+s
  [ "$(store_query "select count(*) from FileReference where legend = '$reference_legend'" 2>/dev/null)" = 1 ]
}
wait_until "the file reference's typed legend was not stored" legend_stored
# Return ends the legend's editing and nothing else: the text holding the reference takes no line break.
[ "$(stored_text_length)" = "$length_before_legend" ] ||
  fail "Return in the legend changed the paragraph's text to end in: $(stored_text_tool end "$store" | od -c | tail -3)"

echo "== View > Zoom Out until the whole page fits the window; its screenshot"
focus_document
for step in 1 2 3 4; do
  xdotool key ctrl+minus
  settle
done
screenshot 04-page-on-screen

echo "== File > Print Page to PDF... prints the page"
focus_document
xdotool key ctrl+p
# The question for the scale to print at, answered with its default, 1.
wait_for_window "Page Printing Context" >/dev/null
xdotool key Return
wait_until "the printed page was not opened in the viewer" viewer_opened_a_file
url=$(head -n 1 "$opened" | sed 's|^file://||')
printf '%b' "${url//%/\\x}" >"$sandbox/printed-path.txt"
printed_pdf=$(cat "$sandbox/printed-path.txt")
[ -f "$printed_pdf" ] || fail "the printed page is not at $printed_pdf"
cp "$printed_pdf" "$output/page.pdf"
pdftoppm -r 100 -png "$output/page.pdf" "$output/printed"
pdftotext "$output/page.pdf" "$output/page.txt"
pdftotext -bbox "$output/page.pdf" "$output/page-words.html"
focus_document
quit_program

echo "== Each item prints as the window shows it"
/usr/bin/convert "xwd:$output/04-page-on-screen.xwd" "$output/04-page-on-screen.png"
# Every difference is listed before the test fails, so one run shows all of them.
# pdftotext writes the ligatures the PDF's fonts draw ("fi" in "five") as single characters. The file
# reference stands inside the text line, on screen as in print, so its legend comes between the line's
# words wherever the line wraps around it.
printed_text=$(sed 's/\xef\xac\x81/fi/g; s/\xef\xac\x82/fl/g' "$output/page.txt" | tr -s ' \n' ' ')
missing_texts=()
for expected in "Cells exchange water" "through their membranes" "${headers[@]}" r1c1 r2c5 "$reference_legend"; do
  [[ "$printed_text" == *"$expected"* ]] || missing_texts+=("\"$expected\"")
done
# The PDF item's page prints as a picture (QtPdf renders pages as images), so its text is not in the PDF's
# text: its orange band stands for it.
check_pictures() {
  python3 - "$@" <<'PYTHON'
import subprocess, sys

def count_near(path, colour, fuzz):
    """The pixels of the image within `fuzz` percent of `colour`."""
    rgb = "rgb({},{},{})".format(*colour)
    return int(subprocess.run(["/usr/bin/convert", path, "-alpha", "off", "-fuzz", f"{fuzz}%", "-fill", "black",
                               "+opaque", rgb, "-fill", "white", "-opaque", rgb, "-colorspace", "gray",
                               "-format", "%[fx:int(mean*w*h+0.5)]", "info:"],
                              check=True, capture_output=True, text=True).stdout)

# The flat grey of a scroll bar's groove: a straight run of it, across or down, is a scroll bar.
def scroll_bar_runs(path, length=60):
    runs = []
    for direction, rotation in (("across", "0"), ("down", "90")):
        size = subprocess.run(["/usr/bin/convert", path, "-rotate", rotation, "-format", "%w", "info:"],
                              check=True, capture_output=True, text=True).stdout
        width = int(size)
        data = subprocess.run(["/usr/bin/convert", path, "-alpha", "off", "-rotate", rotation, "-depth", "8", "rgb:-"],
                              check=True, capture_output=True).stdout
        groove = b"\xe6\xe6\xe6" * length
        for line in range(len(data) // (width * 3)):
            row = data[line * width * 3:(line + 1) * width * 3]
            at = row.find(groove)
            while at >= 0 and at % 3:
                at = row.find(groove, at + 1)
            if at >= 0:
                runs.append((direction, at // 3, line))
    return runs

pictures = {
    "the figure's brown stripe": ((150, 75, 0), 8),
    "the figure's teal stripe": ((0, 128, 128), 8),
    "the figure's pink stripe": ((250, 160, 190), 8),
    "the PDF page's orange band": ((255, 128, 0), 8),
    "the movie poster's yellow bar": ((255, 255, 0), 15),
    "the movie poster's magenta bar": ((255, 0, 255), 15),
}
screen = sys.argv[1]
printed = sys.argv[2:]
problems = []
for name, (colour, tolerance) in pictures.items():
    on_screen = count_near(screen, colour, tolerance)
    on_paper = sum(count_near(page, colour, tolerance) for page in printed)
    print(f"{name}: {on_screen} pixels on the screen, {on_paper} printed")
    if on_screen < 300:
        problems.append(f"the window does not show {name}")
    if on_paper < 300:
        problems.append(f"the printed page lacks {name}")
screen_bars = scroll_bar_runs(screen)
print(f"scroll bar grooves on the screen: {screen_bars[:4]}")
if not screen_bars:
    problems.append("no scroll bar groove was found on the screen, so the check for printed ones finds nothing")
for number, page in enumerate(printed, 1):
    bars = scroll_bar_runs(page)
    if bars:
        problems.append(f"printed page {number} shows scroll bar grooves at {bars[:4]}")
if problems:
    sys.exit("; ".join(problems))
PYTHON
}
# The table's printed size: the window's grid and the printed one are found by their upright lines (the
# grid's grey, all starting at the grid's top), and measured with the figure's width as the scale between
# the two. The window shows part of the table in its frame; the printout shows every column at the width
# the window gives it, as tall as the window's rows, inside the page's text and above the figure.
check_table_size() {
  python3 - "$@" "${headers[@]}" <<'PYTHON'
import re, subprocess, sys

def load(path):
    size = subprocess.run(["/usr/bin/convert", path, "-format", "%w %h", "info:"], check=True,
                          capture_output=True, text=True).stdout
    width, height = map(int, size.split())
    data = subprocess.run(["/usr/bin/convert", path, "-alpha", "off", "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout
    return width, height, data

def near(pixel, colour, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))

def grid_lines(image, length=50):
    """(x, top, bottom) of the grid's upright lines: runs of its grey at least `length` long that start at
    the top most of them share."""
    width, height, data = image
    runs = []
    for x in range(width):
        start = None
        for y in range(height + 1):
            on = y < height and near(data[(y * width + x) * 3:(y * width + x) * 3 + 3], (184, 184, 184), 6)
            if on and start is None:
                start = y
            elif not on and start is not None:
                if y - start >= length:
                    runs.append((x, start, y - 1))
                start = None
    if not runs:
        return []
    tops = [top for _, top, _ in runs]
    common = max(set(tops), key=lambda top: sum(abs(t - top) <= 2 for t in tops))
    return [run for run in runs if abs(run[1] - common) <= 2]

def bounds(image, colours, tolerance=8):
    """The rectangle (left, top, right, bottom) of the pixels near any of the colours."""
    width, _, data = image
    xs, ys = [], []
    for index in range(0, len(data), 3):
        if any(near(data[index:index + 3], colour, tolerance) for colour in colours):
            xs.append(index // 3 % width)
            ys.append(index // 3 // width)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None

screen_path, words_path = sys.argv[1], sys.argv[2]
printed_paths = [path for path in sys.argv[3:] if path.endswith(".png")]
headers = [argument for argument in sys.argv[3:] if not argument.endswith(".png")]
# The figure's outer stripes (the movie's poster holds a teal too).
stripes = [(150, 75, 0), (250, 160, 190)]
screen = load(screen_path)
screen_lines = grid_lines(screen)
screen_figure = bounds(screen, stripes)
if len(screen_lines) < 3 or not screen_figure:
    sys.exit("the window's screenshot shows no whole table column or no figure to measure the printout against")
problems = []
# The page that holds the table: pdftoppm numbers its images from 1, as the words' pages are in order.
pages = re.findall(r"<page .*?</page>", open(words_path).read(), re.S)
for number, path in enumerate(printed_paths):
    printed = load(path)
    lines = grid_lines(printed)
    if len(lines) < 2:
        continue
    figure = bounds(printed, stripes)
    if not figure:
        problems.append(f"printed page {number + 1} shows the table but not the figure")
        break
    scale = (figure[2] - figure[0] + 1) / (screen_figure[2] - screen_figure[0] + 1)
    xs = [x for x, _, _ in lines]
    pitches = [b - a for a, b in zip(xs, xs[1:])]
    shown = [b - a for a, b in zip([x for x, _, _ in screen_lines], [x for x, _, _ in screen_lines][1:])]
    print(f"printed page {number + 1}: grid lines at {xs} from {lines[0][1]} to {lines[0][2]}, figure {figure}")
    print(f"window: grid lines at {[x for x, _, _ in screen_lines]} from {screen_lines[0][1]} to "
          f"{screen_lines[0][2]}, figure {screen_figure}; the printout is {scale:.3f} times as large")
    # Ten columns and the row numbers: eleven columns, twelve lines.
    if len(lines) != len(headers) + 2:
        problems.append(f"the printed grid has {len(lines) - 1} columns, not the {len(headers) + 1} of the table "
                        "with its row numbers")
    expected = [pitch * scale for pitch in shown]
    tolerance = lambda width: max(3.0, 0.06 * width)
    matches = any(all(abs(pitches[at + i] - width) <= tolerance(width) for i, width in enumerate(expected))
                  for at in range(len(pitches) - len(expected) + 1))
    if not shown or not matches:
        problems.append(f"the printed columns {pitches} do not hold the window's whole columns {shown} at the "
                        f"figure's scale ({[round(width, 1) for width in expected]})")
    printed_height = lines[0][2] - lines[0][1]
    shown_height = (screen_lines[0][2] - screen_lines[0][1]) * scale if screen_lines else 0
    # The zoomed-out window lays each of the grid's rows (the header and the new table's five) out at whole
    # pixels, so its grid can be up to a pixel per row taller than its size at the figure's scale.
    grid_rows = 6
    if abs(printed_height - shown_height) > tolerance(shown_height) + grid_rows * scale:
        problems.append(f"the printed grid is {printed_height} pixels tall, the window's rows "
                        f"{shown_height:.0f} at the figure's scale")
    words = re.findall(r'<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>',
                       pages[number])
    to_pixels = 100 / 72
    text_right = max(float(right) for _, right, _ in words) * to_pixels
    if xs[-1] > text_right:
        problems.append(f"the printed grid ends at {xs[-1]}, past the page's text, which ends at {text_right:.0f}")
    for column, header in enumerate(headers):
        places = [float(left) * to_pixels for left, _, text in words if text == header]
        if not any(xs[column + 1] <= place <= xs[column + 2] for place in places) and len(xs) > column + 2:
            problems.append(f"the header \"{header}\" does not print in its column, between {xs[column + 1]} "
                            f"and {xs[column + 2]} (printed at {[round(place) for place in places]})")
    if figure[1] <= lines[0][2] and figure[3] >= lines[0][1]:
        problems.append(f"the printed figure, from {figure[1]} to {figure[3]} down, overlaps the table, from "
                        f"{lines[0][1]} to {lines[0][2]}")
    break
else:
    problems.append("no printed page shows the table's grid")
if problems:
    sys.exit("; ".join(problems))
PYTHON
}
# The window shows the file reference at the end of the line it was dropped on, its cell as large as its
# icon and legend, so that line is as high as the cell and its words stand at its foot; the printout keeps
# that line, so the legend prints right of the line's last word, below the paragraph's title and above the
# line's words, over none of them.
check_reference_row() {
  python3 - "$1" "$reference_legend" <<'PYTHON'
import re, sys
words = re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                   open(sys.argv[1]).read())
def boxes(text):
    return [tuple(float(value) for value in box) for *box, word in words if word == text]
legend, last_word, titles = boxes(sys.argv[2].split()[0]), boxes("membranes."), boxes("Title")
if not (legend and last_word and titles):
    sys.exit("the printed page lacks the reference's legend, the line's last word or the paragraph's title")
(left, top, _, bottom), (_, word_top, word_right, _) = legend[0], last_word[0]
title_bottom = max(title[3] for title in titles)
if not (word_right <= left and title_bottom <= top and bottom <= word_top):
    sys.exit(f"the reference's legend prints at {legend[0]}, not right of the line's last word, ending at "
             f"{word_right}, between the paragraph's title, ending at {title_bottom}, and the line's words, "
             f"starting at {word_top}")
PYTHON
}
pictures_match=true
check_reference_row "$output/page-words.html" || pictures_match=false
check_pictures "$output/04-page-on-screen.png" "$output"/printed-*.png || pictures_match=false
check_table_size "$output/04-page-on-screen.png" "$output/page-words.html" "$output"/printed-*.png || pictures_match=false
[ ${#missing_texts[@]} -eq 0 ] ||
  echo "The printed page lacks the texts ${missing_texts[*]} (see $output/page.txt)." >&2
$pictures_match && [ ${#missing_texts[@]} -eq 0 ] ||
  fail "the printed items differ from the window (see $output/04-page-on-screen.png and $output/printed-*.png)"

for image in "$output"/*.xwd; do
  /usr/bin/convert "xwd:$image" "${image%.xwd}.png" 2>/dev/null && rm -f "$image" || true
done
echo "The real-window test of printed items passed."
