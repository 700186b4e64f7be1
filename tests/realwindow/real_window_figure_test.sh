#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a figure's life in a paragraph: an image
# that another program holds on the clipboard pasted into the paragraph (it becomes a figure showing the
# picture); the picture clicked, after which an upright image pasted over it replaces it (one Undo brings
# back the first), Delete shows the placeholder at once (Undo the picture), Ctrl+C and Edit > Copy put the
# figure on the clipboard as another program sees it, letters typed on it go nowhere, and the Paragraph menu's Delete
# Figure is enabled and deletes the figure, leaving the keys in the text (Undo brings it back); the figure
# copied, deleted and pasted into the text again shows its picture (the program keeps the copied file while
# its copy is on the clipboard, and no longer); the figure enlarged with Ctrl+wheel over it, the document
# saved and quit, then reopened: the figure keeps its new size, and opening alone does not mark the document
# edited. Then a figure copied and deleted, its document saved, closed and opened again; a picture file
# dropped on the text takes the deleted figure's file name and is selected (the selection holds a copy of
# it): Ctrl+V pastes the copied picture, with its bytes, and the kept files go with the clipboard and the
# selection that named them.
#   real_window_figure_test.sh <quirewright binary> <folder for screenshots and logs> <clipboard helper>
#                              <drag helper>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 python3
usage="Usage: ${0##*/} <quirewright binary> <output folder> <clipboard helper> <drag helper>"
clipboard_helper=${3:?$usage}
drag_helper=${4:?$usage}
begin_real_window_test "$@"

package="$documents/Gallery.qwr"
store="$package/contents.qwrsq"

# The figure's stored frame, as hexadecimal bytes.
figure_frame() {
  sqlite3 "$store" "select hex(frameValue) from qw_large_Figure"
}

# A place inside the pasted picture (the window stands at the screen's top left), the colour the screen
# shows there ("R G B"), and whether it shows the blue or the green picture there, or neither.
picture_place=(330 260)
blue="40 120 200"
green="60 170 80"
picture_colour() {
  screen_pixels rgb "1x1+${picture_place[0]}+${picture_place[1]}" | od -An -tu1 | xargs
}
shows_blue() {
  [ "$(picture_colour)" = "$blue" ]
}
shows_green() {
  [ "$(picture_colour)" = "$green" ]
}
shows_no_picture() {
  local colour
  colour=$(picture_colour)
  [ "$colour" != "$blue" ] && [ "$colour" != "$green" ]
}

# The MIME types the clipboard offers, without the X selection's own targets (TARGETS, TIMESTAMP...).
clipboard_formats() {
  "$clipboard_helper" --formats | grep / || true
}

clipboard_is_empty() {
  [ -z "$(clipboard_formats)" ]
}

# The files the program keeps of the items it has copied, while it runs; its folders of them.
kept_copied_files() {
  find "$working_copies/temporary" -path '*/copied-items-*' -type f ! -name run.lock 2>/dev/null || true
}
kept_copied_file_count_is() {
  [ "$(kept_copied_files | wc -l)" = "$1" ]
}
# Whether the store holds one figure, naming the file NAME; whether it holds COUNT figures.
stored_figure_is() {
  [ "$(store_query "select imageFileName from Figure")" = "$1" ]
}
stored_figure_count_is() {
  [ "$(store_query "select count(*) from Figure")" = "$1" ]
}
kept_copied_folders() {
  find "$working_copies/temporary" -maxdepth 1 -name 'copied-items-*' 2>/dev/null || true
}

expect_figure_on_clipboard() {
  local copied
  copied=$(clipboard_formats)
  echo "$copied" | grep -Eq '^application/x-quirewright-figure [1-9][0-9]*$' \
    || fail "$1 did not put the figure's archive on the clipboard: ${copied:-nothing}"
  [ "$(echo "$copied" | wc -l)" = 1 ] || fail "$1 offered more than the figure: $copied"
}


launch_program

echo "== A new document shows the page of its one paragraph, opened"
window=$(create_document "Gallery")
open_first_paragraph "$window"

echo "== An image pasted at the end of the text becomes a figure showing the picture"
offer_picture_on_clipboard "$sandbox/blue.png" 150 100 40 120 200
paste_at_text_end "$window"
stop_helper
screenshot 01-figure-pasted

echo "== Saved: the figure has a stored frame"
xdotool key ctrl+s
settle
pasted_frame=$(figure_frame)
[ -n "$pasted_frame" ] || fail "the pasted figure has no stored frame"

echo "== A green upright image pasted over the clicked picture replaces it; one Undo brings back the blue one"
write_png "$sandbox/green.png" 100 150 60 170 80
start_helper "$output/clipboard-green.log" "$clipboard_helper" "$sandbox/green.png"
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard-green.log"
shows_blue || fail "the pasted picture is not where the test looks for it"
click_at "${picture_place[@]}"
xdotool key ctrl+v
wait_until "pasting over the picture did not show the green image" shows_green
stop_helper
xdotool key ctrl+z
wait_until "one Undo did not bring back the picture that was replaced" shows_blue
xdotool key ctrl+shift+z
wait_until "Redo did not show the green image again" shows_green

echo "== Delete on the focused picture shows the placeholder at once; Undo shows the picture again"
xdotool key Delete
wait_until "Delete left the picture on the screen" shows_no_picture
screenshot 02-image-deleted
xdotool key ctrl+z
wait_until "Undo did not show the picture again" shows_green

echo "== Ctrl+C on the focused figure puts the figure, and only it, on the clipboard"
xdotool key ctrl+c
settle
expect_figure_on_clipboard "Ctrl+C on the figure"

echo "== Edit > Copy, enabled with the figure focused, does the same"
# A clipboard owner that leaves takes what it held with it: the clipboard is empty again.
start_helper "$output/clipboard-emptied.log" "$clipboard_helper" "$sandbox/blue.png"
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard-emptied.log"
stop_helper
wait_until "the clipboard still holds the image of the helper that left" clipboard_is_empty
click_at "${picture_place[@]}"
eval "$(open_menu_with_mouse alt+e Edit)"
xwd -id "$WINDOW" -silent >"$output/03-edit-menu.xwd" 2>/dev/null || true
# Copy is the Edit menu's fourth entry, below one separator; the menu is 10 entries and 3 separators.
click_at $((X + 40)) "$(menu_entry_y 4 1 10 3)"
expect_figure_on_clipboard "Edit > Copy on the figure"

echo "== With the figure focused, letters it does not use go nowhere; its Delete Figure deletes it, and the text takes the keys"
click_at "${picture_place[@]}"
xdotool type --delay 20 "zq"
settle
eval "$(open_menu_with_mouse alt+p Paragraph)"
xwd -id "$WINDOW" -silent >"$output/03-paragraph-menu.xwd" 2>/dev/null || true
# Delete Figure is the menu's eleventh entry, below three separators; the menu is 17 entries and 4 separators.
click_at $((X + 40)) "$(menu_entry_y 11 3 17 4)"
wait_until "Paragraph > Delete Figure did not take the figure away" shows_no_picture
screenshot 04-figure-deleted
xdotool type --delay 20 "Kept"
settle
xdotool key ctrl+s
settle
[ "$(sqlite3 "$store" "select count(*) from Figure")" = 0 ] || fail "the chosen entry did not delete the figure"
[ "$(rows_holding qw_large_Paragraph "Kept")" = 1 ] || fail "the text typed after the deletion is not stored"
[ "$(rows_holding qw_large_Paragraph "zq")" = 0 ] || fail "letters typed on the focused figure went into the text"
xdotool key ctrl+z ctrl+z
wait_until "Undo did not bring the figure back" shows_green

echo "== Copied, deleted with Paragraph > Delete Figure and pasted into the text, the figure shows its picture"
# Copying and deleting is how a figure moves: the deletion puts its file aside, the copy keeps it.
click_at "${picture_place[@]}"
xdotool key ctrl+c
settle
expect_figure_on_clipboard "Ctrl+C on the figure brought back"
[ -n "$(kept_copied_files)" ] || fail "copying the figure kept no file of it for pasting"
eval "$(open_menu_with_mouse alt+p Paragraph)"
click_at $((X + 40)) "$(menu_entry_y 11 3 17 4)"
wait_until "Paragraph > Delete Figure did not take the copied figure away" shows_no_picture
paste_at_text_end "$window"
wait_until "the copied figure, pasted after its deletion, does not show its picture" shows_green
screenshot 04-figure-pasted-after-deletion

echo "== Ctrl+wheel over the picture enlarges the figure; saved and quit"
xdotool mousemove --window "$window" 330 260
settle
xdotool keydown ctrl
xdotool click 4
settle
xdotool click 4
xdotool keyup ctrl
settle
screenshot 05-figure-enlarged
xdotool key ctrl+s
settle
quit_program
[ -z "$(kept_copied_folders)" ] || fail "the files kept of copied items outlived the program: $(kept_copied_folders)"
enlarged_frame=$(figure_frame)
[ "$enlarged_frame" != "$pasted_frame" ] || fail "enlarging the figure did not change its stored frame"
[ "$(sqlite3 "$store" "select count(*) from Figure")" = 1 ] || fail "the store does not hold exactly one figure"

echo "== Reopened, the figure keeps its size and the document is not marked edited"
launch_program "$package"
wait_for_window "Gallery" >/dev/null
settle
screenshot 06-reopened
wait_for_window "Gallery" >/dev/null
quit_program
[ "$(figure_frame)" = "$enlarged_frame" ] || fail "reopening changed the figure's stored frame"

echo "== A figure copied, deleted, saved and its document closed: its file is kept for the copy alone"
package="$documents/Swap.qwr"
store="$package/contents.qwrsq"
launch_program
window=$(create_document "Swap")
open_first_paragraph "$window"
offer_picture_on_clipboard "$sandbox/blue.png" 150 100 40 120 200
paste_at_text_end "$window"
stop_helper
wait_until "the pasted picture does not show" shows_blue
xdotool key ctrl+s
settle
[ "$(store_query "select imageFileName from Figure")" = image.png ] || fail "the pasted picture is not stored as image.png"
cp "$package/Resources/image.png" "$sandbox/copied-figure.png"
click_at "${picture_place[@]}"
xdotool key ctrl+c
settle
expect_figure_on_clipboard "Ctrl+C on the figure of Swap"
eval "$(open_menu_with_mouse alt+p Paragraph)"
click_at $((X + 40)) "$(menu_entry_y 11 3 17 4)"
wait_until "Paragraph > Delete Figure did not take the copied figure away" shows_no_picture
xdotool key ctrl+s
settle
xdotool key ctrl+w
wait_for_window "Quirewright" >/dev/null
[ ! -e "$package/Resources/image.png" ] && [ -z "$(ls -A "$package/DeletedResources")" ] \
  || fail "the deleted figure's file is still in the closed package"

echo "== Opened again, a dropped picture file takes the name image.png and is selected; Ctrl+V pastes the copied picture"
xdotool key ctrl+o
choose_in_panel "Open a document" "$package"
window=$(wait_for_window "Swap")
# A picture file of another program's, named as the deleted figure's file.
mkdir -p "$sandbox/elsewhere"
cp "$sandbox/green.png" "$sandbox/elsewhere/image.png"
start_helper "$output/drag.log" "$drag_helper" "$sandbox/elsewhere/image.png" "${drag_helper_place[@]}"
wait_until "the drag helper did not show its window" grep -q ready "$output/drag.log"
drag_file_to 325 147
wait_for_window "Data Request" >/dev/null
xdotool key Return
wait_until "the drag did not end as a drop" grep -q dropped "$output/drag.log"
stop_helper
wait_until "the dropped picture does not show" shows_green
# The drag helper that had the keyboard has gone.
document_window="^Swap\\*?\$"
focus_document
xdotool key ctrl+s
wait_until "the dropped picture is not stored as image.png" stored_figure_is image.png
! cmp -s "$package/Resources/image.png" "$sandbox/copied-figure.png" || fail "the dropped picture's file is the copied one's"
# Shift+Left after the figure's place selects it: the selection holds a copy of the dropped figure.
xdotool mousemove --window "$window" 320 147 click 1
settle
xdotool key End shift+Left
settle
xdotool key ctrl+End ctrl+v
settle
screenshot 07-copied-figure-pasted-beside-the-dropped-one
xdotool key ctrl+s
wait_until "Ctrl+V did not paste a second figure" stored_figure_count_is 2
pasted_name=$(store_query "select imageFileName from Figure where imageFileName <> 'image.png'")
[ -n "$pasted_name" ] || fail "the pasted figure names no file of its own"
cmp -s "$package/Resources/$pasted_name" "$sandbox/copied-figure.png" \
  || fail "Ctrl+V pasted another picture than the copied one (Resources/$pasted_name)"

echo "== The kept files go with the clipboard and the selection that named them"
kept_copied_file_count_is 2 || fail "not one kept file each for the clipboard and the selection: $(kept_copied_files)"
# Another program takes the clipboard, then a selection of text replaces the figure's.
offer_picture_on_clipboard "$sandbox/blue.png" 150 100 40 120 200
wait_until "the copied figure's file outlived its copy on the clipboard" kept_copied_file_count_is 1
stop_helper
xdotool type --delay 20 "ab"
xdotool key shift+Left
wait_until "the dropped figure's file outlived its copy in the selection" kept_copied_file_count_is 0
xdotool key ctrl+s
settle
quit_program
echo "PASSED"
