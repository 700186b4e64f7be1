#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a figure's life in a paragraph: an image
# that another program holds on the clipboard pasted into the paragraph (it becomes a figure showing the
# picture), the figure enlarged with Ctrl+wheel over it, the document saved and quit, then reopened: the
# figure keeps its new size, and opening alone does not mark the document edited.
#   real_window_figure_test.sh <quirewright binary> <folder for screenshots and logs> <clipboard helper>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 python3
clipboard_helper=${3:?Usage: ${0##*/} <quirewright binary> <output folder> <clipboard helper>}
begin_real_window_test "$@"

package="$documents/Gallery.qwr"
store="$package/contents.qwrsq"

# The figure's stored frame, as hexadecimal bytes.
figure_frame() {
  sqlite3 "$store" "select hex(frameValue) from qw_large_Figure"
}


launch_program

echo "== A new document shows the page of its one paragraph, opened"
window=$(create_document "Gallery")
open_first_paragraph "$window"

echo "== An image pasted at the end of the text becomes a figure showing the picture"
write_png "$sandbox/blue.png" 150 100 40 120 200
start_helper "$output/clipboard.log" "$clipboard_helper" "$sandbox/blue.png"
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard.log"
xdotool mousemove --window "$window" 320 147 click 1
settle
xdotool key End ctrl+v
settle
stop_helper
screenshot 01-figure-pasted

echo "== Saved: the figure has a stored frame"
xdotool key ctrl+s
settle
pasted_frame=$(figure_frame)
[ -n "$pasted_frame" ] || fail "the pasted figure has no stored frame"

echo "== Ctrl+wheel over the picture enlarges the figure; saved and quit"
xdotool mousemove --window "$window" 330 260
settle
xdotool keydown ctrl
xdotool click 4
settle
xdotool click 4
xdotool keyup ctrl
settle
screenshot 02-figure-enlarged
xdotool key ctrl+s
settle
quit_program
enlarged_frame=$(figure_frame)
[ "$enlarged_frame" != "$pasted_frame" ] || fail "enlarging the figure did not change its stored frame"
[ "$(sqlite3 "$store" "select count(*) from Figure")" = 1 ] || fail "the store does not hold exactly one figure"

echo "== Reopened, the figure keeps its size and the document is not marked edited"
launch_program "$package"
wait_for_window "Gallery" >/dev/null
settle
screenshot 03-reopened
wait_for_window "Gallery" >/dev/null
quit_program
[ "$(figure_frame)" = "$enlarged_frame" ] || fail "reopening changed the figure's stored frame"
echo "PASSED"
