#!/usr/bin/env bash
# Drives the real Quirewright binary in a real X server (Xvfb) as a user does: three pages made through the
# Document menu, visited back and forth, then the page shown deleted. The window moves to the next page
# and names it with its new number at once, and Go Back skips the deleted page, reaching each page left
# only once. Undo brings the page back. The window names the page it shows in its icon text, and the page
# header's Back and Forward arrows are dimmed whenever the history has nowhere to go that way.
#   real_window_history_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3
begin_real_window_test "$@"

package="$documents/Journal.qwr"
store="$package/contents.qwrsq"
document_window="^Journal\\*?\$"

failure_details() {
  echo "Shown: $(shown_object)"
  echo "Back and Forward: $(history_buttons)"
}

# The page header's Back and Forward arrows as the screen shows them, "live" or "dimmed" each: a live
# arrow is drawn dark grey, a dimmed one light grey ("missing" where nothing is drawn). They stand at the header's left end, centred on
# (181, 49) and (203, 49) while the side pane keeps its width.
history_buttons() {
  xwd -root -silent | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
# An XWD image: a header of big-endian 32-bit fields, a colour map of 12 bytes an entry, then 32-bit pixels.
fields = struct.unpack(">25I", data[:100])
start, byte_order, line = fields[0] + fields[19] * 12, "little" if fields[7] == 0 else "big", fields[12]
def grey(x, y):
    pixel = int.from_bytes(data[start + y * line + x * 4:start + y * line + x * 4 + 4], byte_order)
    return ((pixel >> 16 & 255) * 30 + (pixel >> 8 & 255) * 59 + (pixel & 255) * 11) // 100
darkest = [min(grey(x, y) for x in range(centre - 8, centre + 8) for y in range(41, 58)) for centre in (181, 203)]
print(" ".join("live" if value < 100 else "dimmed" if value < 200 else "missing" for value in darkest))
'
}

buttons_are() {
  [ "$(history_buttons)" = "$1" ]
}

expect_buttons() {
  wait_until "Back and Forward are \"$(history_buttons)\" instead of \"$1\"" buttons_are "$1"
}

# Clicks into the page title of the page view, which makes the page the focused one.
click_page_title() {
  local window
  window=$(xdotool search --onlyvisible --name "$document_window" | head -n 1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool mousemove 318 84 click 1
  sleep 0.3
}

# Chooses the item of the Document menu that lies `steps` enabled items below its first one.
choose_in_document_menu() {
  local steps=$1 step
  xdotool key alt+d
  sleep 0.8
  for ((step = 0; step < steps; step++)); do
    xdotool key Down
  done
  xdotool key Return
  sleep 0.5
}

launch_program

echo "== A new document gets two more pages through Document > New Page"
create_document "Journal" >/dev/null
expect_buttons "dimmed dimmed"
xdotool key ctrl+Next ctrl+Next ctrl+Next
expect_shown "Page 1 - Title"
expect_buttons "live dimmed"
sleep 0.5
for page in 2 3; do
  click_page_title
  choose_in_document_menu 2
  expect_shown "Page 1 - Title"
done

echo "== Pages 1, 2, 1, 2 and 3 visited, then back to page 2"
for step in Next Prior Next Next; do
  xdotool key "ctrl+$step"
  sleep 0.3
done
expect_shown "Page 3 - Title"
expect_buttons "live dimmed"
xdotool key alt+Left
expect_shown "Page 2 - Title"
expect_buttons "live live"
screenshot 01-page-2

echo "== Deleting the page shown moves to the next page, named by its new number, the last stop forward"
click_page_title
choose_in_document_menu 5
sleep 1
expect_shown "Page 2 - Title"
expect_buttons "live dimmed"
screenshot 02-page-2-deleted

echo "== Go Back passes over the deleted page and reaches page 1 once"
xdotool key alt+Left
expect_shown "Page 1 - Title"
xdotool key alt+Left
expect_shown "Chapter 1 - Title"
expect_buttons "live live"
xdotool key alt+Right
expect_shown "Page 1 - Title"
xdotool key alt+Right
expect_shown "Page 2 - Title"
expect_buttons "live dimmed"
screenshot 03-forward-again

echo "== Undo brings the page back; the package keeps all three"
xdotool key ctrl+z
sleep 1
xdotool key ctrl+s
sleep 1
quit_program
[ "$(store_query 'select count(*) from Page')" = "3" ] ||
  fail "the store holds $(store_query 'select count(*) from Page') pages after the undo, not 3"

for image in "$output"/*.xwd; do
  /usr/bin/convert "xwd:$image" "${image%.xwd}.png" 2>/dev/null && rm -f "$image" || true
done
echo "The real-window history test passed."
