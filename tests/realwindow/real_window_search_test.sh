#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a document search: a new document whose
# paragraph is given a text with an accented word (written into the package's store while the program is
# not running), Find in Document... (Ctrl+F), the word typed without its accent, Return, and a click on the
# hit's place link, which shows the hit's paragraph; back on the search page, the hit is reached with Tab
# and shown with Return. The window names the object it shows in its icon
# text (_NET_WM_ICON_NAME), which xprop reads.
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
