#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a document search: a new document whose
# paragraph is given a text with an accented word (written into the package's store while the program is
# not running), Find in Document... (Ctrl+F), the word typed without its accent, Return, and a click on the
# hit's place link, which shows the hit's paragraph; back on the search page, the hit is reached with Tab
# and shown with Return. The paragraph text font is DejaVu Serif 24 (in the settings file before the first
# start), in which the hit's place "1.1 - 4" needs more than the 60 points its link is at least given: it
# must be shown whole. The window names the object it shows in its icon text (_NET_WM_ICON_NAME), which
# xprop reads.
#   real_window_search_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3 python3
begin_real_window_test "$@"

store="$documents/Biology.qwr/contents.qwrsq"
document_window="^Biology\$"

# Replaces the text of the new document's one paragraph ("Content", in the stored form of a rich text)
# with another text of the same attributes, and names the paragraph.
write_paragraph_text() {
  python3 - "$store" "$1" <<'PYTHON'
import sqlite3, sys
store, text = sys.argv[1], sys.argv[2]
encoded = text.encode("utf-8")
units = len(text.encode("utf-16-le")) // 2
assert len(encoded) < 24 and units < 24, "the text must stay short: its lengths are written as one byte"
connection = sqlite3.connect(store)
(blob,) = connection.execute("select text from qw_large_Paragraph").fetchone()
blob = bytes(blob)
old = b"\x67Content"
assert blob.count(old) == 1 and blob.count(b"\x82\x07\x00") == 2, "the new paragraph's text has another form"
# The string, then the two runs (characters, attributes) that cover its 7 characters.
blob = blob.replace(old, bytes([0x60 + len(encoded)]) + encoded).replace(b"\x82\x07\x00", bytes([0x82, units, 0]))
connection.execute("update qw_large_Paragraph set text = ?", (blob,))
connection.execute("update Paragraph set title = 'Drinks'")
connection.commit()
PYTHON
}

# The width in pixels of the first place link on the search page: the link-blue ink (not the greyer blue of
# the focused field's frame) of the topmost line that has any, in the right part of the window.
first_place_ink_width() {
  local window
  window=$(visible_window "$document_window")
  eval "$(xdotool getwindowgeometry --shell "$window")"
  screen_pixels rgb "300x300+$((X + WIDTH - 300))+$((Y + 120))" | python3 -c '
import sys
width = 300
pixels = sys.stdin.buffer.read()
blue = [(i % width, i // width) for i in range(len(pixels) // 3)
        if pixels[3 * i + 2] > 200 and pixels[3 * i + 2] - max(pixels[3 * i], pixels[3 * i + 1]) > 100]
if blue:
    top = min(y for _, y in blue)
    line = [x for x, y in blue if y < top + 20]
    print(max(line) - min(line) + 1)
else:
    print(0)
'
}

# The application's paragraph text font, which a new document takes, in the form the program stores a font:
# a CBOR map of family "DejaVu Serif", size 24.0 (a double), weight 400 and not italic.
mkdir -p "$XDG_CONFIG_HOME/Quirewright"
cat >"$XDG_CONFIG_HOME/Quirewright/Quirewright.conf" <<'SETTINGS'
[General]
paragraphTextFont=@ByteArray(\xa3\x66\x66ormat\x1\x64typedFontevalue\xa4\x66\x66\x61milylDejaVu Serifdsize\xfb@8\0\0\0\0\0\0\x66weight\x19\x1\x90\x66italic\xf4)
SETTINGS

launch_program

echo "== A new document, closed again, whose paragraph then holds a text with an accented word"
create_document "Biology" >/dev/null
quit_program
write_paragraph_text "Un café au lait."

echo "== Find in Document... shows the search page with its field ready for typing"
launch_program "$documents/Biology.qwr"
wait_for_window "Biology" >/dev/null
xdotool key ctrl+f
expect_shown "Search Results"
settle
xdotool type --delay 20 "cafe"
xdotool key Return
settle
screenshot 01-search-results

echo "== The hit's place is shown whole in a large text font: wider than the least width of its link"
place_width=$(first_place_ink_width)
[ "$place_width" -gt 60 ] ||
  fail "the hit's place is $place_width pixels wide: cut to its link's least width of 60 points, or not shown"

echo "== A click on the hit's place shows its paragraph"
window=$(visible_window "^Biology\$")
eval "$(xdotool getwindowgeometry --shell "$window")"
# The place link ends the first result line, at the right of the page below the search block.
found=""
for y in $(seq 150 4 400); do
  xdotool mousemove --window "$window" $((WIDTH - 60)) "$y" click 1
  settle
  if shows "Paragraph 1 - Drinks"; then
    found=$y
    break
  fi
  shows "Search Results" || fail "a click at height $y on the search page showed \"$(shown_object)\""
done
[ -n "$found" ] || fail "no click on the result line showed the hit's paragraph (the window shows \"$(shown_object)\")"
settle
screenshot 02-hit-shown

echo "== Find in Document... again returns to the search page, which still lists the hit"
xdotool key ctrl+shift+f
expect_shown "Search Results"
settle
screenshot 03-back-to-search

echo "== From the keyboard: Tab from the field (past the switch) reaches the hit, Return shows it"
xdotool key Tab Tab
settle
screenshot 04-hit-reached-by-tab
xdotool key Return
expect_shown "Paragraph 1 - Drinks"
settle
screenshot 05-hit-shown-by-return
quit_program

echo "The real-window search test passed."
