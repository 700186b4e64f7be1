#!/usr/bin/env bash
# Drives the real Quirewright binary in a real X server (Xvfb) as a user does: three pages made through the
# Document menu, visited back and forth, then the page shown deleted. The window moves to the next page
# and names it with its new number at once, and Go Back skips the deleted page, reaching each page left
# only once. Undo brings the page back. The window names the page it shows in its icon text.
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
}

# Clicks into the page title of the page view, which makes the page the focused one.
click_page_title() {
  focus_document
  xdotool mousemove 318 84 click 1
  settle
}

# Chooses the item of the Document menu that lies `steps` enabled items below its first one.
choose_in_document_menu() {
  local steps=$1 step
  xdotool key alt+d
  settle
  for ((step = 0; step < steps; step++)); do
    xdotool key Down
  done
  xdotool key Return
  settle
}

launch_program

echo "== A new document gets two more pages through Document > New Page"
create_document "Journal" >/dev/null
xdotool key ctrl+Next ctrl+Next ctrl+Next
expect_shown "Page 1 - Title"
settle
for page in 2 3; do
  click_page_title
  choose_in_document_menu 2
  expect_shown "Page 1 - Title"
done

echo "== Pages 1, 2, 1, 2 and 3 visited, then back to page 2"
for step in Next Prior Next Next; do
  xdotool key "ctrl+$step"
  settle
done
expect_shown "Page 3 - Title"
xdotool key alt+Left
expect_shown "Page 2 - Title"
screenshot 01-page-2

echo "== Deleting the page shown moves to the next page, named by its new number"
click_page_title
choose_in_document_menu 5
settle
expect_shown "Page 2 - Title"
screenshot 02-page-2-deleted

echo "== Go Back passes over the deleted page and reaches page 1 once"
xdotool key alt+Left
expect_shown "Page 1 - Title"
xdotool key alt+Left
expect_shown "Chapter 1 - Title"
xdotool key alt+Right
expect_shown "Page 1 - Title"
xdotool key alt+Right
expect_shown "Page 2 - Title"
screenshot 03-forward-again

echo "== Undo brings the page back; the package keeps all three"
xdotool key ctrl+z
settle
xdotool key ctrl+s
settle
quit_program
[ "$(store_query 'select count(*) from Page')" = "3" ] ||
  fail "the store holds $(store_query 'select count(*) from Page') pages after the undo, not 3"

for image in "$output"/*.xwd; do
  /usr/bin/convert "xwd:$image" "${image%.xwd}.png" 2>/dev/null && rm -f "$image" || true
done
echo "The real-window history test passed."
