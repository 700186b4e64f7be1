#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a spelling correction: "Teh mitochondrion"
# typed into a new document's first paragraph shows a red wavy underline under "Teh" and none under the
# correct word; a right click on "Teh" offers "The" first, which is taken; after Save the package's store
# holds "The mitochondrion". Then "www.example.org " typed over the text becomes a link: the store holds its
# address after Save, and a Ctrl+click on it hands the address to the desktop's opener (xdg-open).
#   real_window_spelling_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3
begin_real_window_test "$@"

install_stub_opener

store="$documents/Notes.qwr/contents.qwrsq"
document_window="^Notes\\*?\$"
first_arrow=(242 118)

failure_details() {
  echo "The window shows: $(shown_object)"
  echo "The opener was given: $(tr '\n' ' ' <"$opened")"
}

# How many strongly red pixels (the wavy underline's; the ruled lines are a pale red) the screen holds in
# the rectangle WIDTHxHEIGHT+X+Y.
red_pixels() {
  xwd -root -silent | /usr/bin/convert xwd:- -crop "$1" +repage -fx "r > 0.9 && g < 0.55 && b < 0.55 ? 1 : 0" \
    -format "%[fx:int(mean*w*h)]" info:
}

# The underline runs below the first line of text, from its left edge: "Teh" takes its first 30 points,
# "mitochondrion" those from 40 to 130.
first_word_marks="30x8+255+150"
second_word_marks="90x8+295+150"

underlined() {
  [ "$(red_pixels "$first_word_marks")" -gt 10 ]
}
not_underlined() {
  ! underlined
}
stored_correction() {
  [ "$(rows_holding qw_large_Paragraph "The mitochondrion")" = 1 ]
}
stored_link() {
  [ "$(rows_holding qw_large_Paragraph "https://www.example.org")" = 1 ]
}
opened_link() {
  grep -qx "https://www.example.org" "$opened"
}

launch_program

echo "== A new document's first paragraph, its text replaced by a misspelled and a correct word"
create_document "Notes" >/dev/null
for step in 1 2 3; do
  xdotool key ctrl+Next
  settle
done
expect_shown "Page 1 - Title"
click_at "${first_arrow[@]}"
click_at "${first_text_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "Teh mitochondrion "
settle

echo "== \"Teh\" is underlined in red, \"mitochondrion\" is not"
wait_until "no red underline appeared under \"Teh\"" underlined
screenshot 01-marked
[ "$(red_pixels "$second_word_marks")" -le 2 ] ||
  fail "the correct word \"mitochondrion\" is marked ($(red_pixels "$second_word_marks") red pixels)"

echo "== A right click on \"Teh\" offers \"The\" first; taking it corrects the word"
click_at 265 144 3
settle
screenshot 02-context-menu
xdotool key Down Return
settle
wait_until "the red underline under \"Teh\" stayed after taking \"The\"" not_underlined
screenshot 03-corrected

echo "== Saved, the store holds the corrected text"
xdotool key ctrl+s
wait_until "the store does not hold \"The mitochondrion\" after Save" stored_correction

echo "== A typed web address becomes a link; saved, the store holds its address"
click_at "${first_text_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "www.example.org "
settle
xdotool key ctrl+s
wait_until "the store does not hold the link to https://www.example.org after Save" stored_link
screenshot 04-link

echo "== A Ctrl+click on the link hands its address to the desktop's opener"
# The address takes the first 100 points of the line; a point in "example" is well inside it.
xdotool keydown ctrl
click_at 300 144
xdotool keyup ctrl
wait_until "a Ctrl+click on the link did not open https://www.example.org" opened_link
quit_program

echo "The real-window spelling test passed."
