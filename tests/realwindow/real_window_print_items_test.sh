#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool: a page whose paragraph holds a figure (a PNG of
# clear colours), a two-page PDF, a movie, a table of 10 columns with header texts and a file reference, put
# in through the Paragraph menu's keys, the file dialogs and a file dropped from another program. The
# window's screenshot of the page is kept, then File > Print Page to PDF... (Ctrl+P) prints it; the PDF is
# rendered with pdftoppm and read with pdftotext, and each item's printed form is checked against what the
# window shows: the figure's and the PDF page's colours, every column's header and cells, no scroll bar
# drawn over the table, the movie's poster and the file reference's legend.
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
start_helper "$output/drag.log" "$drag_helper" "$reference_file" 1040 100
wait_until "the drag helper did not show its window" grep -q ready "$output/drag.log"
# A drag from the helper's window that rests over the text until the program has answered its position.
xdotool mousemove 1140 150
settle
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((1140 + (650 - 1140) * step / 10)) 147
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
# end; the file's name shows only in its help tag.
click_at 712 157
xdotool type --delay 15 "$reference_legend"
xdotool key Return
legend_stored() {
  xdotool key ctrl+s
  [ "$(store_query "select count(*) from FileReference where legend = '$reference_legend'" 2>/dev/null)" = 1 ]
}
wait_until "the file reference's typed legend was not stored" legend_stored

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
pictures_match=true
check_pictures "$output/04-page-on-screen.png" "$output"/printed-*.png || pictures_match=false
[ ${#missing_texts[@]} -eq 0 ] ||
  echo "The printed page lacks the texts ${missing_texts[*]} (see $output/page.txt)." >&2
$pictures_match && [ ${#missing_texts[@]} -eq 0 ] ||
  fail "the printed items differ from the window (see $output/04-page-on-screen.png and $output/printed-*.png)"

for image in "$output"/*.xwd; do
  /usr/bin/convert "xwd:$image" "${image%.xwd}.png" 2>/dev/null && rm -f "$image" || true
done
echo "The real-window test of printed items passed."
