#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a student's study session: a paragraph's
# title and text typed with a bold word, the typing undone and redone, a sub-paragraph made from the
# Paragraph menu with the keyboard and moved one level up and down again with its shortcuts, an anchor at
# the end of the first text and a link to it in the sub-paragraph, followed with a click and left with
# Go Back; then Save, Close, File > Open Recent, Export > As Rich Text, whose file is read back, and the
# preferences opened with Ctrl+, and closed with Ctrl+W.
#   real_window_study_session_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3 convert
begin_real_window_test "$@"

store="$documents/Study.qwr/contents.qwrsq"
export_file="$documents/Study.rtfd/TXT.rtf"
# The title carries the edited mark ("Study*") while there are unsaved edits.
document_window='^Study\*?$'
text_before_bold="Water moves "
bold_word="down"
text_after_bold=" its gradient."
sub_text="Osmosis needs a membrane."

failure_details() {
  echo "The window shows: $(shown_object)"
  echo "Paragraphs in the store (title, parent):"
  store_query "select title, ifnull(parent, '-') from Paragraph order by qw_pk" 2>/dev/null || true
}

# On the page of the one paragraph, once its text is a single line and no text is in editing: the
# sub-paragraph's open arrow one line below that text, and its text one line further down.
sub_arrow_place=(262 170)
sub_text_place=(300 196)

# The document window again, after a dialog or the start window had the keyboard.
focus_document_window() {
  wait_for_window 'Study\*?' >/dev/null
}

save_and_wait_for() {
  local description=$1
  shift
  xdotool key ctrl+s
  settle
  wait_until "$description" "$@"
}

paragraph_count_holding() {
  [ "$(rows_holding qw_large_Paragraph "$1")" = "$2" ]
}

# The parent of the paragraph titled "Membrane" is the paragraph titled "Osmosis" (yes) or none (no).
membrane_nested() {
  local parent
  parent=$(store_query "select ifnull(p.title, '') from Paragraph c left join Paragraph p on c.parent = p.qw_pk
                        where c.title = 'Membrane'")
  case $1 in
    yes) [ "$parent" = "Osmosis" ] ;;
    no) [ -z "$parent" ] && [ -n "$(store_query "select 1 from Paragraph where title = 'Membrane' and parent is null")" ] ;;
  esac
}

link_to_end_anchor_saved() {
  [ "$(store_query "select count(*) from Link l join LinkTarget t on l.linkTarget = t.qw_pk
                    where t.name = 'gradient'" 2>/dev/null)" = 1 ]
}

# The screen place of the link's blue arrow: the lowest blue mark in the text column (the anchor's dot
# stands on the first text's line above it).
link_mark_place() {
  screen_pixels rgb 760x400+240+100 | python3 -c '
import sys
width = 760
pixels = sys.stdin.buffer.read()
marks = []
for index in range(0, len(pixels) - 2, 3):
    red, green, blue = pixels[index:index + 3]
    if red < 90 and 120 <= green <= 180 and blue > 230:
        marks.append(divmod(index // 3, width))
if marks:
    lowest = max(y for y, _ in marks)
    row = [x for y, x in marks if y >= lowest - 8]
    print(240 + sum(row) // len(row), 100 + lowest - 4)
'
}

launch_program

echo "== A new document's paragraph gets a title and a text with a bold word"
window=$(create_document "Study")
open_first_paragraph "$window"
expect_shown "Page 1 - Title"
click_at "${first_paragraph_title_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "Osmosis"
click_at "${first_text_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "$text_before_bold"
xdotool key ctrl+b
xdotool type --delay 10 "$bold_word"
xdotool key ctrl+b
xdotool type --delay 10 "$text_after_bold"
settle
screenshot 01-typed
save_and_wait_for "the store lacks the typed text" paragraph_count_holding "$text_before_bold" 1

echo "== Edit > Undo takes the typing back and Redo brings it again"
xdotool key ctrl+z
save_and_wait_for "Undo left the typed text in the store" paragraph_count_holding "$text_before_bold" 0
xdotool key ctrl+shift+z
save_and_wait_for "Redo did not bring the typed text back" paragraph_count_holding "$text_before_bold" 1
screenshot 02-redone

echo "== Paragraph > New Sub-Paragraph from the keyboard; its title and text typed"
xdotool key End
xdotool key alt+p
settle
xdotool key Down Return
settle
# The text ends editing, so the lines below take their places.
click_at "${page_title_place[@]}"
click_at "${sub_arrow_place[@]}"
click_at "$((sub_arrow_place[0] + 40))" "${sub_arrow_place[1]}"
xdotool key ctrl+a
xdotool type --delay 10 "Membrane"
click_at "${sub_text_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "$sub_text"
settle
screenshot 03-sub-paragraph
save_and_wait_for "the sub-paragraph \"Membrane\" is not saved under \"Osmosis\"" membrane_nested yes

echo "== Move Up (Ctrl++) makes it a paragraph of the page, Move Down (Ctrl+Shift+-) nests it again"
xdotool key ctrl+plus
settle
screenshot 04-moved-up
save_and_wait_for "Move Up left \"Membrane\" under \"Osmosis\"" membrane_nested no
xdotool key ctrl+shift+minus
settle
screenshot 05-moved-down
save_and_wait_for "Move Down did not put \"Membrane\" back under \"Osmosis\"" membrane_nested yes

echo "== An anchor at the end of the first text, and a link to it at the end of the sub-paragraph's text"
click_at "${page_title_place[@]}"
click_at "${first_text_place[@]}"
xdotool key ctrl+End
xdotool key super+ctrl+alt+a
wait_for_window "Data Request" >/dev/null
xdotool type --delay 20 "gradient"
xdotool key Return
settle
focus_document_window
click_at "${page_title_place[@]}"
click_at "${sub_text_place[@]}"
xdotool key ctrl+End
xdotool key super+ctrl+alt+l
wait_until "New Link... showed no window titled \"Anchor List\"" window_shown '^Anchor List$'
settle
panel=$(visible_window '^Anchor List$')
eval "$(xdotool getwindowgeometry --shell "$panel")"
xdotool mousemove $((X + 210)) $((Y + 38)) click 1
settle
xdotool mousemove $((X + WIDTH - 45)) $((Y + HEIGHT - 23)) click 1
wait_until "the Anchor List stayed open after Select Anchor" window_gone '^Anchor List$'
focus_document_window
# Without a window manager the keyboard goes back to the document window only with a click there.
click_at "${page_title_place[@]}"
save_and_wait_for "the saved store holds no link to the anchor \"gradient\"" link_to_end_anchor_saved
screenshot 06-linked

echo "== A click on the link shows the anchor's paragraph; Go Back returns to the page"
link_mark=$(link_mark_place)
[ -n "$link_mark" ] || fail "no link mark is to be seen in the sub-paragraph's text"
# shellcheck disable=SC2086
click_at $link_mark
expect_shown "Paragraph 1 - Osmosis"
screenshot 07-link-followed
xdotool key alt+Left
expect_shown "Page 1 - Title"

echo "== Close, then File > Open Recent opens the document again on its page"
xdotool key ctrl+w
wait_until "the document window stayed open after Close" window_gone "$document_window"
# The start window takes the keyboard (a click there could land on its New... button).
wait_for_window "Quirewright" >/dev/null
settle
# File's third entry is Open Recent; its first entry the document.
xdotool key alt+f
settle
xdotool key Down Down Right
settle
xdotool key Return
focus_document_window
expect_shown "Page 1 - Title"
settle
screenshot 08-reopened

echo "== File > Export > As Rich Text writes the text with its bold word"
export_as_rich_text "$export_file"
grep -q "Osmosis" "$export_file" || fail "the exported text lacks the paragraph's title"
grep -q "Membrane" "$export_file" || fail "the exported text lacks the sub-paragraph's title"
grep -q '\\b '"$bold_word"'}' "$export_file" || fail "the exported text lacks the bold word \"$bold_word\" in bold"

echo "== Ctrl+, opens the application preferences and Ctrl+W closes them again"
# The export panel took the keyboard with it; the document window gets it back.
focus_document_window
xdotool key ctrl+comma
wait_for_window "Application Preferences" >/dev/null
settle
screenshot 09-preferences
xdotool key ctrl+w
wait_until "Ctrl+W left the preferences window open" window_gone '^Application Preferences$'
focus_document_window
quit_program
[ "$(rows_holding qw_large_Paragraph "$sub_text")" = 1 ] || fail "the store lacks the sub-paragraph's text"
no_working_copies_left || fail "a working copy was left behind"

echo "The real-window study session test passed."
