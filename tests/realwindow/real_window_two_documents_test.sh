#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through drags between two document windows side
# by side: a figure of the left document dragged over the right one's text and let go there stays on its
# own page, where the left window still shows it and its stored frame keeps it, and a paragraph title
# dragged from the left window onto the right one's is refused with an alert.
#   real_window_two_documents_test.sh <quirewright binary> <folder for screenshots and logs> <clipboard helper>
set -euo pipefail

# Wide enough for the two windows side by side.
screen_width=1280
screen_height=800
source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 python3 xprop
clipboard_helper=${3:?Usage: ${0##*/} <quirewright binary> <output folder> <clipboard helper>}
begin_real_window_test "$@"

store="$documents/Gallery.qwr/contents.qwrsq"

# The left edge of the figure's stored frame, in points from the left of its text.
figure_left() {
  sqlite3 "$store" "select hex(frameValue) from qw_large_Figure" | python3 -c '
import struct, sys
frame = sys.stdin.read().strip()
# The frame is stored as four doubles in a row, each after its marker FB, the first after the 84 of the array.
start = frame.index("84FB") + 4
print(int(struct.unpack(">d", bytes.fromhex(frame[start:start + 16]))[0]))'
}

# The colour the screen shows at X Y ("R G B").
colour_at() {
  screen_pixels rgb "1x1+$1+$2" | od -An -tu1 | xargs
}

launch_program

echo "== Gallery, whose paragraph holds a pasted picture, stands left of Other, each showing its paragraph"
window=$(create_document "Gallery")
open_first_paragraph "$window"
offer_picture_on_clipboard "$sandbox/blue.png" 150 100 40 120 200
paste_at_text_end "$window"
stop_helper
xdotool key ctrl+n
choose_in_panel "Create a new document" "$documents/Other"
other=$(wait_for_window "Other")
xdotool windowmove "$other" 640 0
open_first_paragraph "$other"
# Gallery keeps the left 640 pixels of the screen: its picture then stands between 228 and 494.
xdotool windowmove "$window" 0 0 windowsize "$window" 640 800
settle
blue="40 120 200"
[ "$(colour_at 330 260)" = "$blue" ] || fail "the pasted picture is not where the test looks for it"
screenshot 01-side-by-side

echo "== The picture dragged over Other's text and let go there stays at Gallery's right edge"
drag_on_screen 330 260 1000 300
screenshot 02-figure-let-go-over-other
[ "$(colour_at 570 205)" = "$blue" ] || fail "Gallery no longer shows the picture at its right edge"

echo "== Gallery's paragraph title dragged onto Other's is refused with an alert"
drag_on_screen 203 118 915 118
wait_until "no alert refused the paragraph dragged into another document" alert_shown
screenshot 03-title-refused
grep -q "Dropped paragraph object could not be generated" "$output/quirewright.log" \
  || fail "the refused drop was not reported on the standard output"
xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
xdotool key Return
wait_until "the alert did not close" eval "! alert_shown"

echo "== Saved and quit: the figure's frame starts inside Gallery's window"
xdotool windowfocus --sync "$window" 2>/dev/null || true
quit_program
left=$(figure_left)
# The text starts 178 pixels into the window, which is 640 wide; a drag inside it stops at 360.
[ "$left" -gt 50 ] && [ "$left" -le 360 ] || fail "the figure's stored frame starts at $left, outside Gallery's page"
echo "PASSED"
