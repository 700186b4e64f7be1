#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through the round trip of a document's contents:
# a paragraph's text with a bold word, its title and a side note are written and saved (the title's edited
# mark goes); an unsaved addition goes with the window's close button; the document opened again through
# File > Open shows its paragraph exactly as it was left, pixel for pixel; File > Duplicate puts an unsaved
# addition into both packages; Quit keeps a last unsaved edit in the copy. Every closing leaves no working copy.
#   real_window_save_reopen_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3 python3
begin_real_window_test "$@"

package="$documents/Journal.qwr"
copy_package="$documents/Journal copy.qwr"
store="$package/contents.qwrsq"
document_window="^Journal\\*?\$"

failure_details() {
  echo "The window shows: $(shown_object)"
}

# The paragraph on screen: its title line, text and side note, below the page's title.
paragraph_region=(220 100 770 120)

expect_stored() {
  [ "$(rows_holding "$@")" = 1 ] || fail "the store ${3:-$store} lacks \"$2\" in $1"
}

working_copy_count() {
  find "$working_copies" -mindepth 1 -maxdepth 1 -name '*.qwr' 2>/dev/null | wc -l
}

# Writes the pixels of the paragraph's region of the screen, as a PPM image, to the output folder.
photograph_paragraph() {
  local left=${paragraph_region[0]} top=${paragraph_region[1]} width=${paragraph_region[2]} height=${paragraph_region[3]}
  {
    printf 'P6 %d %d 255\n' "$width" "$height"
    screen_pixels rgb "${width}x${height}+${left}+${top}"
  } >"$output/$1.ppm"
}

launch_program

echo "== A new document's paragraph gets a title, a text with a bold word and a side note"
window=$(create_document "Journal")
open_first_paragraph "$window"
expect_shown "Page 1 - Title"
click_at "${first_paragraph_title_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "Cells"
click_at "${first_text_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "Plain words "
xdotool key ctrl+b
xdotool type --delay 10 "bold"
xdotool key ctrl+b
xdotool type --delay 10 " plain again"
settle
add_side_column "${first_text_place[@]}"
click_at "${first_note_text_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "Side remark"
click_at "${page_title_place[@]}"
screenshot 01-written
[ "$(working_copy_count)" = 1 ] || fail "the open document has $(working_copy_count) working copies in $working_copies, not 1"

echo "== Save writes the package and takes the edited mark from the window's title"
wait_until "the window's title does not mark the edits" window_title_is "$window" "Journal*"
xdotool key ctrl+s
wait_until "the window's title still marks edits after saving" window_title_is "$window" "Journal"
expect_stored qw_large_Paragraph "Plain words bold plain again"
expect_stored qw_large_Note "Side remark"
[ "$(store_query 'select title from Paragraph')" = "Cells" ] || fail "the store lacks the paragraph's title"

echo "== An unsaved addition goes with the window's close button"
click_at "${first_text_place[@]}"
xdotool key ctrl+End
xdotool type --delay 10 " and more"
click_at "${page_title_place[@]}"
wait_until "the window's title does not mark the addition" window_title_is "$window" "Journal*"
settle
photograph_paragraph before-closing
close_window "$window"
wait_for_window "Quirewright" >/dev/null
wait_until "the closed document's working copy was not removed" no_working_copies_left
expect_stored qw_large_Paragraph "Plain words bold plain again and more"

echo "== File > Open shows the paragraph as it was left"
xdotool key ctrl+o
choose_in_panel "Open a document" "$package"
window=$(wait_for_window "Journal")
expect_shown "Page 1 - Title"
settle
screenshot 02-reopened
photograph_paragraph reopened
cmp -s "$output/before-closing.ppm" "$output/reopened.ppm" ||
  fail "the reopened paragraph differs from the one closed (before-closing.ppm, reopened.ppm)"

echo "== File > Duplicate puts an unsaved addition into the original and the copy"
click_at "${first_text_place[@]}"
xdotool key ctrl+End
xdotool type --delay 10 " copied"
xdotool key ctrl+shift+s
choose_in_panel "Save duplicated document" "$copy_package"
wait_for_window "Journal copy" >/dev/null
for stored_in in "$store" "$copy_package/contents.qwrsq"; do
  expect_stored qw_large_Paragraph "plain again and more copied" "$stored_in"
  expect_stored qw_large_Note "Side remark" "$stored_in"
done

echo "== Quit keeps a last unsaved edit, made in the copy's window (it lies on top of the original's)"
click_at "${first_text_place[@]}"
xdotool key ctrl+End
xdotool type --delay 10 " at last"
quit_program
expect_stored qw_large_Paragraph "more copied at last" "$copy_package/contents.qwrsq"
expect_stored qw_large_Paragraph "more copied" "$store"
no_working_copies_left || fail "a working copy was left behind after quitting"

echo "The real-window save and reopen test passed."
