#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through undoing and redoing a pasted image: one
# Ctrl+Z takes the pasted figure back (from the screen and, once saved, from the store), and after a paste
# and some typing, undoing four times and redoing four times brings the figure and the words back, on the
# screen and in the saved store.
#   real_window_undo_test.sh <quirewright binary> <folder for screenshots and logs> <clipboard helper>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 python3
clipboard_helper=${3:?Usage: ${0##*/} <quirewright binary> <output folder> <clipboard helper>}
begin_real_window_test "$@"

package="$documents/Lab.qwr"
store="$package/contents.qwrsq"

figure_count() {
  sqlite3 -readonly "$store" "select count(*) from Figure"
}

# Whether the paragraph's stored text holds every word given.
paragraph_text_holds() {
  python3 - "$store" "$@" <<'PYTHON'
import sqlite3, sys
store, wanted = sys.argv[1], sys.argv[2:]
(blob,) = sqlite3.connect(f"file:{store}?mode=ro", uri=True).execute("select text from qw_large_Paragraph").fetchone()
blob = bytes(blob)
sys.exit(0 if all(word.encode("utf-8") in blob for word in wanted) else 1)
PYTHON
}

# How many pixels of the window's area show the pasted picture's colour.
picture_pixels() {
  screen_pixels rgb 1000x800+0+0 | python3 -c '
import sys
pixels = sys.stdin.buffer.read()
print(sum(1 for index in range(0, len(pixels) - 2, 3) if pixels[index:index + 3] == b"\xc8\x3c\x28"))
'
}

picture_shown() {
  [ "$(picture_pixels)" -gt 2000 ]
}

picture_gone() {
  [ "$(picture_pixels)" -lt 50 ]
}

save() {
  xdotool key ctrl+s
  settle
}

launch_program

echo "== A new document's paragraph, opened; another program holds an image on the clipboard"
window=$(create_document "Lab")
open_first_paragraph "$window"
offer_picture_on_clipboard "$sandbox/red.png" 120 80 200 60 40

echo "== Ctrl+V at the end of the text shows the figure; one Ctrl+Z takes it away again"
click_at "${first_text_place[@]}"
xdotool key End ctrl+v
settle
wait_until "the pasted figure is not shown" picture_shown
screenshot 01-pasted
xdotool key ctrl+z
settle
wait_until "the figure is still shown after one undo" picture_gone
save
screenshot 02-undone-and-saved
[ "$(figure_count)" = 0 ] || fail "after one undo the saved store holds $(figure_count) figures"

echo "== Pasted again and typed after; undone four times and redone four times"
xdotool key End ctrl+v
settle
wait_until "the pasted figure is not shown" picture_shown
xdotool type --delay 30 " end"
settle
for _ in 1 2 3 4; do
  xdotool key ctrl+z
  settle
done
wait_until "the figure is still shown after undoing" picture_gone
screenshot 03-undone
for _ in 1 2 3 4; do
  xdotool key ctrl+shift+z
  settle
done
wait_until "the figure did not come back with redo" picture_shown
save
screenshot 04-redone-and-saved
stop_helper
[ "$(figure_count)" = 1 ] || fail "after redoing the saved store holds $(figure_count) figures instead of one"
paragraph_text_holds " end" "ParagraphItem" || fail "after redoing the stored text lacks the typed words or the figure"

quit_program
echo "PASSED"
