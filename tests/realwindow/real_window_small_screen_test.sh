#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb on a 1024 x 768 screen, lower than a document window's 1000 x 800
# points: the document window and the application preferences open within the screen, centred, as high as
# the screen. Then a paragraph of prose taller than the page area (written into the package's store while
# the program is not running) is shown alone with Paragraph > Focus; the wheel turned down, a click into the
# text and a word typed there before the page's own scroll to its top is due keep the view where the user
# took it after that moment has passed. Last, with the interface scaled by 1.5, the window still fits.
#   real_window_small_screen_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

screen_width=1024
screen_height=768
source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3 python3
begin_real_window_test "$@"

store="$documents/Small.qwr/contents.qwrsq"
document_window="^Small\\*?\$"
typed_word="Quokka"

failure_details() {
  echo "The window shows: $(shown_object)"
}

# Fails unless the window WINDOW (named NAME) lies within the screen, as wide as WIDTH and as high as the
# screen, centred across it.
expect_fitted() {
  local WINDOW X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  [ "$X" = $(((screen_width - $3) / 2)) ] && [ "$Y" = 0 ] && [ "$WIDTH" = "$3" ] && [ "$HEIGHT" = "$screen_height" ] ||
    fail "the $2 is ${WIDTH}x$HEIGHT at $X,$Y on a ${screen_width}x$screen_height screen"
}

# A click at X Y of the document window, which does not stand at the screen's top left here.
click_in_window() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  settle
}

menu_open() {
  [ -n "$(open_menu_window)" ]
}

shows_paragraph_alone_within_a_step() {
  local deadline=$((SECONDS + $(step_deadline)))
  until shows "Paragraph 1*"; do
    [ $SECONDS -lt $deadline ] || return 1
    pause_between_looks
  done
}

# With the caret in the paragraph's text, Paragraph > Focus (the menu's last item; the menu is the fifth title
# of the menu bar, opened with the mouse). Now and then, on this screen, the click that should give the text
# the caret or the one on the menu item is lost in Xvfb: the menu closes and the page stays; the steps are
# then taken again.
show_paragraph_alone() {
  local attempt
  for attempt in 1 2 3; do
    click_in_window "${first_text_place[@]}"
    xdotool mousemove --window "$window" 247 8 click 1
    wait_until "the Paragraph menu did not open" menu_open
    settle
    eval "$(xdotool getwindowgeometry --shell "$(open_menu_window)")"
    xdotool mousemove $((X + 40)) $((Y + HEIGHT - 12)) click 1
    # Looked for at once, not after a settle: the page's own scroll is due soon after it appears.
    shows_paragraph_alone_within_a_step && return
    echo "Paragraph > Focus did not show the paragraph alone (attempt $attempt); once more"
    screenshot "focus-attempt-$attempt"
    xdotool key Escape
    settle
  done
  fail "Paragraph > Focus never showed the paragraph alone"
}

# The screen row where the page's scroll bar thumb begins in the screenshot SHOT: the longest run, below the
# page's title, of one colour other than the track's (the column's commonest) in the bar's column. Prints
# nothing when the page shows no thumb.
thumb_top() {
  local bar_x=$((window_x + 992)) top=100
  screen_pixels gray "1x$((screen_height - top))+$bar_x+$top" "$output/$1.xwd" | python3 -c '
import collections, sys
top = int(sys.argv[1])
column = sys.stdin.buffer.read()
track = collections.Counter(column).most_common(1)[0][0]
best, start = (0, None), 0
for row in range(1, len(column) + 1):
    if row == len(column) or column[row] != column[start]:
        if column[start] != track and row - start > best[0]:
            best = (row - start, start)
        start = row
if best[0] >= 20:
    print(top + best[1])
' "$top"
}

launch_program

echo "== A new document's window and the application preferences fit the screen"
window=$(create_document "Small")
expect_fitted "$window" "document window" 1000
xdotool key ctrl+comma
preferences=$(wait_for_window "Application Preferences")
settle
expect_fitted "$preferences" "application preferences" 1000
screenshot 01-preferences
close_window "$preferences"
wait_until "the preferences did not close" window_gone "^Application Preferences\$"
focus_document

echo "== The paragraph's text, saved, then replaced in the store by prose taller than the page"
open_first_paragraph "$window"
expect_shown "Page 1 - Title"
click_in_window "${first_text_place[@]}"
save_seed_word
quit_program
stored_text_tool prose "$store" 12000 || fail "the paragraph's stored text could not be replaced"

echo "== Opened again on the paragraph's page, the paragraph is shown alone (Paragraph > Focus)"
launch_program "$store"
window=$(wait_for_window "Small")
turn_to_first_page
show_paragraph_alone
# One xdotool run, so that the moves come well before the page's own scroll is due.
xdotool mousemove --window "$window" 600 400 click --repeat 12 --delay 10 5 click 1 type --delay 10 " $typed_word"
screenshot 02-typed
# The working copy takes the word seconds after the last keystroke, long after the page would have scrolled.
wait_until "the typed word never reached the working copy" working_copy_holds "$typed_word"
settle
screenshot 03-later
# The page follows the caret to the text's start: the thumb at the top of its track, for comparison.
xdotool key ctrl+Home
settle
screenshot 04-start
eval "$(xdotool getwindowgeometry --shell "$window" | sed 's/^X=/window_x=/')"
after_typing=$(thumb_top 02-typed)
later=$(thumb_top 03-later)
at_start=$(thumb_top 04-start)
echo "The page's scroll bar thumb begins at row ${after_typing:-none} after the wheel and the typing, at" \
  "${later:-none} once the page's own scroll was due, at ${at_start:-none} with the caret at the text's start"
[ -n "$after_typing" ] && [ -n "$later" ] && [ -n "$at_start" ] || fail "the paragraph's page shows no scroll bar"
((after_typing - at_start >= 50)) ||
  fail "the paragraph's page is back at its top after the wheel and the typing (thumb at $after_typing, $at_start at the top)"
# The thumb may shift a little as the text's height estimate gives way to its measure; a scroll to the
# paragraph's top moves it to the top of its track.
((later - after_typing <= 20 && after_typing - later <= 20)) ||
  fail "the paragraph's page left the place the user scrolled to and typed at (thumb at $after_typing, then $later)"
quit_program

echo "== With the interface scaled by 1.5, the document window fits the screen"
QT_SCALE_FACTOR=1.5 launch_program "$store"
window=$(wait_for_window "Small")
eval "$(xdotool getwindowgeometry --shell "$window")"
((X >= 0 && Y >= 0 && X + WIDTH <= screen_width && Y + HEIGHT <= screen_height)) ||
  fail "at a scale of 1.5 the document window is ${WIDTH}x$HEIGHT pixels at $X,$Y on a ${screen_width}x$screen_height screen"
screenshot 05-scaled
quit_program
echo "The real-window small screen test passed."
