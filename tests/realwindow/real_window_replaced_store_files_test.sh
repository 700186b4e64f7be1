#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through another document's folder moved to the
# place of an open one, as real_window_replaced_store_test.sh does, with a picture file of the same name in
# both. "Other" holds a red picture "image.png" as a figure and is closed; "Nine", open, holds a blue one of
# that name; then Nine's folder is moved aside and Other's moved to its place.
#  - Nine's figure deleted and the deletion undone shows Nine's blue picture, not the red file now at the
#    former place. The figure copied and pasted into the text, the changes kept as a new document on
#    closing hold Nine's blue picture for both figures, and the folder at Nine's place stays as it was.
#  - Killed right after such a paste, the program opening Nine's place again makes the changes a document
#    of their own that holds the pasted picture and lacks the file it can no longer find, rather than taking
#    the red one.
# Then, as "Doc" and "Second":
#  - A window with nothing to save closes over the folder put at its place without a question, writing
#    nothing anywhere.
#  - A window with typed text, whose place now holds a document that a second running instance (with
#    settings and working copies of its own) has open and has typed into, is refused "Write Over" with the
#    reason and stays open, the folder untouched; "Keep as New Document" then keeps its text.
#   real_window_replaced_store_files_test.sh <quirewright binary> <folder for screenshots and logs>
#                                            <clipboard helper>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 python3
clipboard_helper=${3:?Usage: ${0##*/} <quirewright binary> <output folder> <clipboard helper>}
begin_real_window_test "$@"

package="$documents/Nine.qwr"
other="$documents/Other.qwr"
moved="$documents/Nine-moved.qwr"
kept_document="$documents/Nine (kept changes).qwr"
# The saved documents each part starts from again.
templates="$sandbox/templates"

# The pictures' colours ("R G B" as write_png takes them), and a place inside the first figure's picture (the
# window stands at the screen's top left).
red="210 40 40"
blue="40 120 200"
picture_place=(330 260)

failure_details() {
  document_folders_details
}

picture_colour() {
  screen_pixels rgb "1x1+${picture_place[0]}+${picture_place[1]}" | od -An -tu1 | xargs
}

shows_a_picture() {
  local colour
  colour=$(picture_colour)
  [ "$colour" = "$blue" ] || [ "$colour" = "$red" ]
}

# The picture files that the figures of the store STORE name, one a line, sorted.
stored_pictures() {
  sqlite3 -readonly -batch -noheader "$1" "select imageFileName from Figure where imageFileName <> '' order by 1"
}

# The visible window of the process PID titled like PATTERN, or nothing: both instances show a window of
# a document named "Doc".
window_of() {
  [ -n "$1" ] && xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1
}

# Answers the program's alert shown with the keys KEYS.
answer_alert() {
  xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
  xdotool key "$@"
}

# Answers every alert shown with its default button and gives the keyboard back to the document.
answer_alerts() {
  while alert_shown; do
    answer_alert Return
    settle
  done
  focus_document
}

# The informative text of the alert shown, in FILE: a triple click selects its first paragraph, which Ctrl+C
# copies (a message box's text can be selected with the mouse).
copy_alert_text() {
  local alert_text_file=$1
  eval "$(xdotool getwindowgeometry --shell "$(alert_window)")"
  # The informative text starts right of the icon, below the one line of the alert's message.
  xdotool mousemove $((X + 70)) $((Y + 47)) click --repeat 3 --delay 80 1
  settle
  xdotool key ctrl+c
  wait_until "the alert's text did not reach the clipboard" eval \
    '"$clipboard_helper" --save text/plain "$alert_text_file" && [ -s "$alert_text_file" ]'
}

# Types TEXT at the end of the text of the first paragraph in WINDOW, which shows its page.
type_at_text_end() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool mousemove --window "$1" 320 147 click 1
  settle
  xdotool key End
  xdotool type --delay 10 "$2"
  settle
}

# Makes the document NAME whose paragraph holds a figure of a 150 x 100 picture of the colour COLOUR, pasted
# from another program and stored as "image.png"; saves and closes it.
create_document_with_picture() {
  local name=$1 colour=$2
  document_window="^$name\\*?\$"
  window=$(create_document "$name")
  open_first_paragraph "$window"
  # shellcheck disable=SC2086 # the colour's three values
  offer_picture_on_clipboard "$sandbox/$name-picture.png" 150 100 $colour
  paste_at_text_end "$window"
  stop_helper
  wait_until "the picture pasted into $name is not shown" eval '[ "$(picture_colour)" = "$colour" ]'
  xdotool key ctrl+s
  wait_until "$name's store does not name its picture image.png after saving" \
    eval '[ "$(stored_pictures "$documents/$name.qwr/contents.qwrsq")" = image.png ]'
  xdotool key ctrl+w
  wait_until "the window of $name did not close" window_gone "$document_window"
  wait_for_window "Quirewright" >/dev/null
}

# Puts the saved Nine and Other back as NINE_NAME and OTHER_NAME (Nine and Other unless given), in place of
# whatever the documents' folder holds, with no working copy left of an earlier part. The program is not
# running.
restore_documents() {
  rm -rf "${documents:?}"/* "$working_copies"
  cp -a "$templates/Nine.qwr" "$documents/${1:-Nine}.qwr"
  cp -a "$templates/Other.qwr" "$documents/${2:-Other}.qwr"
}

# Opens Nine as it was saved, showing its blue picture, and moves Other's folder to its place; sets $window
# to Nine's window and $other_state to the state of the folder at Nine's place.
open_nine_and_put_other_in_its_place() {
  document_window="^Nine\\*?\$"
  wait_for_window "Quirewright" >/dev/null
  xdotool key ctrl+o
  choose_in_panel "Open a document" "$package"
  window=$(wait_for_window "Nine")
  wait_until "Nine does not show its blue picture when opened" eval '[ "$(picture_colour)" = "$blue" ]'
  mv "$package" "$moved"
  mv "$other" "$package"
  other_state=$(folder_state "$package")
}

# Copies Nine's figure with Ctrl+C, pastes it at the end of the text and waits until the working copy's store
# names the pasted figure's file, which its Resources hold as a file of their own (not a link to the
# package's).
copy_and_paste_the_figure() {
  click_at "${picture_place[@]}"
  xdotool key ctrl+c
  settle
  paste_at_text_end "$window"
  wait_until "the pasted figure never reached the working copy with a file of its own" working_copy_holds_pasted_picture
}

working_copy_holds_pasted_picture() {
  local working pasted
  working=$(working_store)
  [ -n "$working" ] || return 1
  pasted=$(sqlite3 -readonly -batch -noheader "$working" "select imageFileName from Figure where imageFileName <> 'image.png'")
  [ -n "$pasted" ] && [ -f "$(dirname "$working")/Resources/$pasted" ] && [ ! -L "$(dirname "$working")/Resources/$pasted" ]
}

# Whether each picture file that the store of the document FOLDER names is Nine's blue one.
names_only_nines_picture() {
  local name
  for name in $(stored_pictures "$1/contents.qwrsq"); do
    cmp -s "$1/Resources/$name" "$blue_file" || return 1
  done
}

launch_program

echo "== Other, with a red picture image.png, and Nine, with a blue one of that name, are saved"
create_document_with_picture "Other" "$red"
create_document_with_picture "Nine" "$blue"
mkdir -p "$templates"
cp -a "$package" "$other" "$templates/"
blue_file="$templates/Nine.qwr/Resources/image.png"
! cmp -s "$blue_file" "$templates/Other.qwr/Resources/image.png" || fail "the two documents' pictures are the same file"

echo "== After the swap, Nine's figure deleted and brought back by Undo shows Nine's blue picture"
open_nine_and_put_other_in_its_place
click_at "${picture_place[@]}"
eval "$(open_menu_with_mouse alt+p Paragraph)"
# Delete Figure is the menu's eleventh entry, below three separators; the menu is 17 entries and 4 separators.
click_at $((X + 40)) "$(menu_entry_y 11 3 17 4)"
wait_until "Paragraph > Delete Figure did not take the figure away" eval '! shows_a_picture'
xdotool key ctrl+z
wait_until "Undo did not bring the figure's picture back" shows_a_picture
screenshot 01-deletion-undone
[ "$(picture_colour)" = "$blue" ] || fail "the figure brought back by Undo shows the red picture of the folder now at Nine's place"

echo "== The figure copied and pasted, the changes kept as a new document hold Nine's blue picture for each figure"
copy_and_paste_the_figure
screenshot 02-figure-pasted
xdotool key ctrl+w
wait_until "closing asked nothing" alert_shown
# The default button keeps the changes as a document of their own.
answer_alert Return
wait_until "the document window did not close" window_gone "$document_window"
[ "$(stored_pictures "$kept_document/contents.qwrsq" | wc -l)" = 2 ] ||
  fail "the kept changes do not name two picture files: $(stored_pictures "$kept_document/contents.qwrsq" | xargs)"
names_only_nines_picture "$kept_document" || fail "the kept changes hold a picture other than Nine's blue one for a figure"
[ "$(folder_state "$package")" = "$other_state" ] || fail "keeping the changes as a new document changed the folder at Nine's place"
wait_for_window "Quirewright" >/dev/null
quit_program

echo "== Killed right after the figure is pasted, the next opening keeps the changes without the red picture"
restore_documents
launch_program
open_nine_and_put_other_in_its_place
copy_and_paste_the_figure
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
launch_program "$package"
wait_until "opening Nine's place again made no document of the kept changes" eval '[ -e "$kept_document" ] && alert_shown'
settle
screenshot 03-kept-after-kill
answer_alerts
pasted=$(stored_pictures "$kept_document/contents.qwrsq" | grep -vx image.png || true)
[ -n "$pasted" ] || fail "the kept changes do not name the pasted picture"
cmp -s "$kept_document/Resources/$pasted" "$blue_file" || fail "the kept changes lack the pasted blue picture $pasted"
[ ! -e "$kept_document/Resources/image.png" ] && [ ! -e "$kept_document/DeletedResources/image.png" ] ||
  fail "the kept changes took a file image.png from the folder now at Nine's place"
quit_program

# The documents of the last parts, made from the saved Nine and Other: Doc, open in the window, and Second,
# which takes its place.
doc="$documents/Doc.qwr"
doc_kept="$documents/Doc (kept changes).qwr"

# Opens Doc as saved in a new run, with " typed in the window" typed after its text when told "typed", and
# moves Second's folder to its place; sets $window to Doc's window.
open_doc_and_put_second_in_its_place() {
  restore_documents Doc Second
  document_window="^Doc\\*?\$"
  launch_program "$doc"
  window=$(wait_for_window "Doc")
  settle
  if [ "${1:-}" = typed ]; then
    type_at_text_end "$window" " typed in the window"
    wait_until "the typed text never reached the working copy" working_copy_holds "typed in the window"
  fi
  mv "$doc" "$documents/Doc-moved.qwr"
  mv "$documents/Second.qwr" "$doc"
}

echo "== A window with nothing to save closes over the folder put at its place without a question and writes nothing"
open_doc_and_put_second_in_its_place
second_state=$(folder_state "$doc")
xdotool key ctrl+w
wait_until "Ctrl+W neither closed the window nor asked anything" eval 'window_gone "$document_window" || alert_shown'
alert_shown && fail "closing a window with nothing to save asked a question"
[ ! -e "$doc_kept" ] || fail "closing a window with nothing to save made a document of kept changes"
[ "$(folder_state "$doc")" = "$second_state" ] || fail "closing a window with nothing to save wrote into the folder at its place"
wait_for_window "Quirewright" >/dev/null
quit_program

echo "== Write Over is refused while a second instance has the folder at the window's place open; keeping the changes works"
open_doc_and_put_second_in_its_place typed
second_home="$sandbox/second-home"
start_helper "$output/second-instance.log" env HOME="$second_home" XDG_CONFIG_HOME="$second_home/.config" \
  XDG_DATA_HOME="$second_home/.local/share" XDG_CACHE_HOME="$second_home/.cache" "$binary" "$doc"
wait_until "the second instance showed no window of the document at Doc's place" eval '[ -n "$(window_of "$helper_pid" "^Doc\$")" ]'
second_window=$(window_of "$helper_pid" "^Doc\$")
# The window's program, no longer the active one, saves automatically and says once that it cannot.
xdotool windowfocus --sync "$second_window" 2>/dev/null || true
wait_until "the automatic save said nothing of the folder put at the window's place" alert_shown
answer_alert Return
wait_until "the alert did not close" eval '! alert_shown'
type_at_text_end "$second_window" " typed in the second instance"
xdotool key ctrl+s
wait_until "the second instance did not save its text" \
  eval '[ "$(rows_holding qw_large_Paragraph "typed in the second instance" "$doc/contents.qwrsq")" = 1 ]'
wait_until "the second instance's window still marks edits after saving" window_title_is "$second_window" "Doc"
doc_state=$(folder_state "$doc")

xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+w
wait_until "closing asked nothing" alert_shown
question=$(alert_window)
# The default button keeps the changes as a document of their own; Tab goes to the one that writes over.
answer_alert Tab space
wait_until "Write Over was neither refused nor done" \
  eval '[ -z "$(window_of "$app_pid" "$document_window")" ] || { alert_shown && [ "$(alert_window)" != "$question" ]; }'
[ -n "$(window_of "$app_pid" "$document_window")" ] || fail "Write Over wrote over the folder that the second instance has open"
settle
screenshot 04-write-over-refused
copy_alert_text "$sandbox/refusal.txt"
grep -q "is open in another Quirewright window" "$sandbox/refusal.txt" ||
  fail "Write Over was refused without saying that the document is open in another window: $(cat "$sandbox/refusal.txt")"
answer_alert Return
wait_until "the refusal did not close" eval '! alert_shown'
[ -n "$(window_of "$app_pid" "$document_window")" ] || fail "the window closed although Write Over was refused"
[ "$(folder_state "$doc")" = "$doc_state" ] || fail "the refused Write Over changed the folder that the second instance has open"

xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+w
wait_until "closing again asked nothing" alert_shown
answer_alert Return
wait_until "the window did not close after keeping its changes" eval '[ -z "$(window_of "$app_pid" "$document_window")" ]'
[ "$(rows_holding qw_large_Paragraph "typed in the window" "$doc_kept/contents.qwrsq")" = 1 ] ||
  fail "the changes kept as a new document lack the window's typed text"
[ "$(folder_state "$doc")" = "$doc_state" ] || fail "keeping the changes changed the folder that the second instance has open"
end_process "$helper_pid"
helper_pid=""
wait_for_window "Quirewright" >/dev/null
quit_program
echo "The real-window replaced store files test passed."
