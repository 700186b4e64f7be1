#!/usr/bin/env bash
# Drives the real Quirewright binary in a real X server (Xvfb): a paragraph of 80 characters, the caret after
# its 40th, and through the Paragraph menu's entries (their keys, Super+Ctrl+Alt+T, F, P, M, A, L) a table,
# a figure, a PDF, a movie, an anchor and a link inserted one after another. Each must stand at the caret in
# the order of insertion, and no two item views may cover each other. Then all six are undone (the store
# and "Resources" hold none of them), redone, saved and the document opened again.
#   real_window_insert_test.sh <quirewright binary> <folder for screenshots and logs> <movie file>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 python3 /usr/bin/convert
movie_file=${3:?Usage: ${0##*/} <quirewright binary> <output folder> <movie file>}
begin_real_window_test "$@"

package="$documents/Course.qwr"
store="$package/contents.qwrsq"
document_window="^Course\\*?\$"
pdf_file="$sandbox/handout.pdf"
movie_name=$(basename "$movie_file")
# Eight words of ten characters: 80 characters; the caret goes after the fourth word.
sentence="Cellwalls Membranes Nucleolus Ribosomes Lysosomes Vacuoles. Centriole Flagellum"
caret=40

failure_details() {
  echo "Shown: $(shown_object)"
  echo "Items in the store (kind, characterIndex):"
  item_indices || true
  echo "Resources: $(ls -A "$package/Resources" 2>/dev/null | tr '\n' ' ')"
}

# A one-page PDF to insert.
write_pdf "$pdf_file" 1

# Every item of the six kinds in the saved store, one line each: kind and characterIndex, by index.
item_indices() {
  store_query "select 'table', characterIndex from DataTable union all select 'figure', characterIndex from Figure
               union all select 'pdf', characterIndex from PDFObject union all select 'movie', characterIndex from Movie
               union all select 'anchor', characterIndex from LinkTarget union all select 'link', characterIndex from Link
               order by 2" 2>/dev/null | tr '|' ' '
}

expected_items="table 40
figure 41
pdf 42
movie 43
anchor 44
link 45"

item_count() {
  store_query "select (select count(*) from DataTable) + (select count(*) from Figure) + (select count(*) from PDFObject)
               + (select count(*) from Movie) + (select count(*) from LinkTarget) + (select count(*) from Link)" 2>/dev/null
}

store_items_are() {
  [ "$(item_count)" = "$1" ]
}

# Saves and waits until the store on disk holds `count` items.
save_until_items() {
  focus_document
  xdotool key ctrl+s
  wait_until "the saved store does not come to hold $1 items" store_items_are "$1"
}

# A screenshot once the item views below the text line have settled (two in a row alike there; the
# caret blinks in the line above), kept as NAME.xwd.
settled_screenshot() {
  local previous="" current
  local deadline=$((SECONDS + $(step_deadline)))
  while :; do
    current=$(screen_pixels rgb 800x640+200+158 | md5sum)
    if [ "$current" = "$previous" ]; then
      xwd -root -silent >"$output/$1.xwd"
      return 0
    fi
    [ $SECONDS -lt $deadline ] || fail "the screen did not settle for the screenshot $1"
    previous=$current
    sleep 0.3
  done
}

paragraph_holds() {
  [ "$(rows_holding qw_large_Paragraph "$1")" = 1 ]
}

launch_program

echo "== A new document whose first paragraph holds 80 characters, the caret after the 40th"
create_document "Course" >/dev/null
open_first_paragraph "$(visible_window "$document_window")"
click_at "${first_text_place[@]}"
# The new paragraph's placeholder text goes: the sentence is the whole text.
xdotool key ctrl+a
xdotool type --delay 15 "$sentence"
xdotool key ctrl+Home
for ((step = 0; step < caret; step++)); do
  xdotool key Right
done
# View > Zoom Out, so that the four item views fit on the screen below the text.
for step in 1 2 3; do
  xdotool key ctrl+minus
done
focus_document
xdotool key ctrl+s
wait_until "the saved paragraph does not hold the typed sentence" paragraph_holds "$sentence"
settled_screenshot 00-typed

echo "== Paragraph > New Table, New Figure, New PDF..., New Movie..., New Anchor..., New Link..."
xdotool key super+ctrl+alt+t
save_until_items 1
settled_screenshot 01-table
xdotool key super+ctrl+alt+f
save_until_items 2
settled_screenshot 02-figure
xdotool key super+ctrl+alt+p
choose_in_panel "PDF Document Selection" "$pdf_file"
wait_until "the PDF choice stayed open" window_gone "^PDF Document Selection$"
save_until_items 3
settled_screenshot 03-pdf
xdotool key super+ctrl+alt+m
choose_in_panel "Movie Selection" "$movie_file"
wait_until "the movie choice stayed open" window_gone "^Movie Selection$"
save_until_items 4
settled_screenshot 04-movie
xdotool key super+ctrl+alt+a
wait_for_window "Data Request" >/dev/null
xdotool type --delay 20 "Organelles"
xdotool key Return
wait_until "the anchor dialog stayed open" window_gone "^Data Request$"
save_until_items 5
xdotool key super+ctrl+alt+l
wait_until "New Link... showed no window titled \"Anchor List\"" window_shown "^Anchor List$"
panel=$(visible_window '^Anchor List$')
eval "$(xdotool getwindowgeometry --shell "$panel")"
# The anchor's row, then Select Anchor at the panel's lower right.
xdotool mousemove $((X + 210)) $((Y + 38)) click 1
xdotool mousemove $((X + WIDTH - 45)) $((Y + HEIGHT - 23)) click 1
wait_until "the Anchor List stayed open after Select Anchor" window_gone "^Anchor List$"
save_until_items 6
screenshot 05-inserted

[ "$(item_indices)" = "$expected_items" ] ||
  fail "the items do not stand at the caret in insertion order: $(item_indices | tr '\n' ',')"
[ "$(store_query 'select count(*) from qw_large_Paragraph where instr(text, cast(char(65532) as blob)) > 0')" = 1 ] ||
  fail "the paragraph's stored text holds no placeholders"

echo "== No two item views cover each other on the screen"
# Each insertion paints the white page below the text line only where its own view appears; those places
# must not meet.
for shot in 00-typed 01-table 02-figure 03-pdf 04-movie; do
  screen_pixels rgb "$screen_geometry" "$output/$shot.xwd" >"$output/$shot.rgb"
done
python3 - "$output" "$screen_width" "$screen_height" <<'PYTHON' || fail "item views cover each other on the screen"
import sys
folder, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
shots = ["00-typed", "01-table", "02-figure", "03-pdf", "04-movie"]

def read_pixels(name):
    return open(f"{folder}/{name}.rgb", "rb").read()

# The page area of the document window: right of the side pane, left of the page's scroll bar.
left, right, bottom = 200, 985, 800
first = read_pixels(shots[0])
# The typed line's lowest row that is not white: item views stand below it.
text_bottom = max(y for y in range(height) if y < bottom
                  and any(first[(y * width + x) * 3:(y * width + x) * 3 + 3] != b"\xff\xff\xff" for x in range(left + 30, right - 30)))
places = []
previous = first
for name in shots[1:]:
    current = read_pixels(name)
    # Where the new view painted the page's white; earlier views may redraw themselves (focus marks), which
    # is no overlap.
    white = b"\xff\xff\xff"
    changed = [(x, y) for y in range(text_bottom + 4, bottom) for x in range(left, right)
               if previous[(y * width + x) * 3:(y * width + x) * 3 + 3] == white
               and current[(y * width + x) * 3:(y * width + x) * 3 + 3] != white]
    if not changed:
        sys.exit(f"{name}: nothing new appeared below the text")
    xs, ys = [x for x, _ in changed], [y for _, y in changed]
    place = (min(xs), min(ys), max(xs), max(ys))
    print(f"{name} appeared in {place}")
    for other_name, other in places:
        if place[0] <= other[2] and other[0] <= place[2] and place[1] <= other[3] and other[1] <= place[3]:
            sys.exit(f"{name} {place} covers {other_name} {other}")
    places.append((name, place))
    previous = current
PYTHON

echo "== Edit > Undo six times: the store and Resources hold none of the items"
focus_document
for step in 1 2 3 4 5 6; do
  xdotool key ctrl+z
done
save_until_items 0
resources_left=$(ls -A "$package/Resources")
[ -z "$resources_left" ] || fail "Resources still holds $resources_left after the undos"
# The text gives up the placeholders once it has rebuilt its item views; each look saves again.
saved_text_without_placeholders() {
  xdotool key ctrl+s
  [ "$(store_query 'select count(*) from qw_large_Paragraph where instr(text, cast(char(65532) as blob)) > 0')" = 0 ]
}
wait_until "the paragraph's stored text keeps placeholders after the undos" saved_text_without_placeholders
screenshot 06-undone

echo "== Edit > Redo six times brings all of them back, saved and opened again"
for step in 1 2 3 4 5 6; do
  xdotool key ctrl+shift+z
done
save_until_items 6
[ "$(item_indices)" = "$expected_items" ] || fail "after redo the items stand at $(item_indices | tr '\n' ',')"
[ -f "$package/Resources/handout.pdf" ] && [ -f "$package/Resources/$movie_name" ] ||
  fail "redo did not bring the files back: $(ls -A "$package/Resources" | tr '\n' ' ')"
screenshot 07-redone
quit_program

launch_program "$package"
# The reopened window shows the page with the items again. Building their views and laying the text out
# around them is no edit: once the screen has settled, the title is still the document's name alone.
wait_for_window "Course" >/dev/null
settled_screenshot 08-reopened
window_shown "^Course$" || fail "the reopened document shows as edited: its window is titled \"$(xdotool getactivewindow getwindowname)\""
quit_program
[ "$(item_indices)" = "$expected_items" ] || fail "after reopening the items stand at $(item_indices | tr '\n' ',')"
[ -f "$package/Resources/handout.pdf" ] && [ -f "$package/Resources/$movie_name" ] ||
  fail "reopening lost the files: $(ls -A "$package/Resources" | tr '\n' ' ')"

for image in "$output"/*.xwd; do
  /usr/bin/convert "xwd:$image" "${image%.xwd}.png" 2>/dev/null && rm -f "$image" || true
done
rm -f "$output"/*.rgb
echo "The real-window insertion test passed."
