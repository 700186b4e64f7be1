#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through kills right after an item's file moved:
# each step below moves a picture's file between the package's Resources and DeletedResources at once,
# while the store change that goes with it reaches the disk only seconds later. The program is killed
# (SIGKILL) as soon as the file has moved, then started again on the document: every picture that the
# store names must be in Resources and shown. The steps, one after another on the same document:
#   Paragraph > Delete Figure on a saved figure;
#   Undo, after a save, of a picture pasted onto a figure;
#   Undo (Ctrl+Z), after a save, of a picture pasted into the text;
#   Document > Delete Paragraphs on the saved paragraph holding the figures;
#   Redo of Delete Paragraphs, Delete Pages and Delete Section, each after an Undo and a save.
# Then a picture that another program deletes from Resources while the document is open is named in an
# alert at the next Ctrl+S. Quit at the end, the package holds every picture its store names.
#   real_window_resource_kill_test.sh <quirewright binary> <folder for screenshots and logs> <clipboard helper>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 python3
clipboard_helper=${3:?Usage: ${0##*/} <quirewright binary> <output folder> <clipboard helper>}
begin_real_window_test "$@"

package="$documents/Kills.qwr"
store="$package/contents.qwrsq"
document_window="^Kills\\*?\$"

# The pictures, by colour ("R G B") as write_png takes it.
blue="40 120 200"
green="60 170 80"
orange="230 130 20"
# Where a picture of the first figure lies on the screen (the window stands at the screen's top left).
picture_place=(330 260)

# The file names the figures of the package's store name, one a line, sorted.
stored_names() {
  store_query "select imageFileName from Figure where imageFileName <> '' order by imageFileName"
}

# Whether the window shows at least a few hundred pixels of colour R G B on the page, right of the side pane.
shows_colour() {
  screen_pixels rgb 790x660+205+100 | python3 -c '
import sys
colour = bytes(int(value) for value in sys.argv[1:4])
pixels = sys.stdin.buffer.read()
found = sum(1 for offset in range(0, len(pixels) - 2, 3) if pixels[offset:offset + 3] == colour)
sys.exit(0 if found >= 300 else 1)
' $1
}

# Whether FOLDER ("Resources" or "DeletedResources") of the package holds each of the files NAME...
package_holds() {
  local folder=$1 name
  shift
  for name in "$@"; do
    [ -f "$package/$folder/$name" ] || return 1
  done
}

failure_details() {
  echo "Named by the store: $(stored_names 2>/dev/null | tr '\n' ' ')"
  echo "Resources: $(ls "$package/Resources" 2>/dev/null | tr '\n' ' ')"
  echo "DeletedResources: $(ls "$package/DeletedResources" 2>/dev/null | tr '\n' ' ')"
}

# Clicks entry ENTRY of a menu opened by open_menu_with_mouse (arguments as menu_entry_y's) without waiting
# for the program to settle: the kill is to come within a second.
click_menu_entry() {
  xdotool mousemove $((X + 40)) "$(menu_entry_y "$@")" click 1
}

# Kills the program at once and starts it again on the document; checks that every picture the store
# names is in Resources and that those of the pictures given (FILE "R G B" pairs) that it names are shown.
# The kill comes a fraction of a second after the file moved, well before the store change follows it; on
# a machine slow enough for the store to be written first, the store names the picture no more and there
# is nothing to bring back.
kill_reopen_and_check() {
  local step=$1 file colour names
  shift
  kill -KILL "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  names=$(stored_names)
  launch_program "$package"
  window=$(wait_for_window "Kills")
  settle
  # The window opens on what it showed at the last save: after a page's deletion undone, its chapter.
  turn_to_first_page
  screenshot "reopened-after-$step"
  # shellcheck disable=SC2086 # one name a word
  package_holds Resources $names || fail "after a kill right after $step, Resources lacks a picture the store names"
  while [ $# -gt 0 ]; do
    file=$1 colour=$2
    shift 2
    if ! grep -qxF "$file" <<<"$names"; then
      echo "The store was written before the kill after $step: it no longer names $file."
      continue
    fi
    wait_until "after a kill right after $step, the picture $colour is not shown" shows_colour "$colour"
  done
}

# Pastes the picture PNG of the clipboard helper into the text's end (or, given a place, onto the picture
# there), waits until it is shown, saves and waits until the store names one more file; prints that name.
paste_and_save() {
  local file=$1 colour=$2 before
  shift 2
  before=$(stored_names)
  start_helper "$output/clipboard-$(basename "$file").log" "$clipboard_helper" "$file"
  wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard-$(basename "$file").log"
  if [ $# = 2 ]; then
    click_at "$1" "$2"
    xdotool key ctrl+v
  else
    paste_at_text_end "$window"
  fi
  wait_until "the pasted picture $colour is not shown" shows_colour "$colour"
  stop_helper
  xdotool key ctrl+s
  wait_until "the store does not name the pasted picture after Save" eval '[ "$(stored_names)" != "$before" ]'
  comm -13 <(echo "$before") <(stored_names)
}

# Deletes what entry ENTRY of the Document menu (7 Delete Paragraphs, 6 Delete Pages, 4 Delete Section) names
# for the paragraph or page that a click at X Y gives the focus, undoes that, saves and redoes it: the kill
# is to come right after the Redo.
redo_deletion_after_save() {
  click_at "$3" "$4"
  eval "$(open_menu_with_mouse alt+d Document)"
  click_menu_entry "$1" 1 9 2
  wait_until "deleting the $2 did not move the pictures aside" package_holds DeletedResources "$green_file" "$orange_file"
  settle
  xdotool key ctrl+z
  wait_until "Undo did not bring the pictures back" package_holds Resources "$green_file" "$orange_file"
  xdotool key ctrl+s
  settle
  xdotool key ctrl+shift+z
  wait_until "Redo did not move the pictures aside" package_holds DeletedResources "$green_file" "$orange_file"
}

launch_program

echo "== A new document gets a blue picture in its paragraph, saved"
window=$(create_document "Kills")
open_first_paragraph "$window"
write_png "$sandbox/blue.png" 150 100 $blue
write_png "$sandbox/green.png" 100 150 $green
write_png "$sandbox/orange.png" 120 80 $orange
blue_file=$(paste_and_save "$sandbox/blue.png" "$blue")

echo "== Killed right after Paragraph > Delete Figure: reopened, the figure shows its picture"
click_at "${picture_place[@]}"
eval "$(open_menu_with_mouse alt+p Paragraph)"
# Delete Figure is the menu's eleventh entry, below three separators; the menu is 17 entries and 4 separators.
click_menu_entry 11 3 17 4
wait_until "Delete Figure did not move the picture aside" package_holds DeletedResources "$blue_file"
kill_reopen_and_check "Delete Figure" "$blue_file" "$blue"

echo "== Killed right after Undo of a picture pasted onto the figure and saved: reopened, it shows the new picture"
green_file=$(paste_and_save "$sandbox/green.png" "$green" "${picture_place[@]}")
xdotool key ctrl+z
wait_until "Undo did not move the pasted picture aside" package_holds DeletedResources "$green_file"
kill_reopen_and_check "Undo of a picture pasted onto a figure" "$green_file" "$green"

echo "== Killed right after Ctrl+Z of a picture pasted into the text and saved: reopened, both figures show"
orange_file=$(paste_and_save "$sandbox/orange.png" "$orange")
xdotool key ctrl+z
wait_until "Ctrl+Z did not move the pasted picture aside" package_holds DeletedResources "$orange_file"
kill_reopen_and_check "Ctrl+Z of a paste" "$green_file" "$green" "$orange_file" "$orange"

echo "== Killed right after Document > Delete Paragraphs: reopened, the paragraph shows both pictures"
click_at "${first_text_place[@]}"
eval "$(open_menu_with_mouse alt+d Document)"
# Delete Paragraphs is the seventh entry, below one separator; the menu is 9 entries and 2 separators.
click_menu_entry 7 1 9 2
wait_until "Delete Paragraphs did not move the pictures aside" package_holds DeletedResources "$green_file" "$orange_file"
kill_reopen_and_check "Delete Paragraphs" "$green_file" "$green" "$orange_file" "$orange"

echo "== Killed right after Redo of Delete Paragraphs undone and saved: reopened, the paragraph shows both pictures"
redo_deletion_after_save 7 paragraph "${first_text_place[@]}"
kill_reopen_and_check "Redo of Delete Paragraphs" "$green_file" "$green" "$orange_file" "$orange"

echo "== Killed right after Redo of Delete Pages undone and saved: reopened, the page shows both pictures"
# The page title's field gives the menu its page and section.
redo_deletion_after_save 6 page "${page_title_place[@]}"
kill_reopen_and_check "Redo of Delete Pages" "$green_file" "$green" "$orange_file" "$orange"

echo "== Killed right after Redo of Delete Section undone and saved: reopened, the page shows both pictures"
redo_deletion_after_save 4 section "${page_title_place[@]}"
kill_reopen_and_check "Redo of Delete Section" "$green_file" "$green" "$orange_file" "$orange"

echo "== A picture deleted by another program while the document is open: Ctrl+S names it in an alert"
rm "$package/Resources/$orange_file"
# A copy an earlier kill left waiting in DeletedResources would rightly be brought back by the save: the
# clean-up removes that too, so the picture is gone everywhere.
rm -f "$package/DeletedResources/$orange_file"
xdotool key ctrl+s
wait_until "Ctrl+S said nothing of the picture deleted by another program" alert_shown
grep -q "neither in its resources nor among its deleted files: $orange_file" "$output/quirewright.log" ||
  fail "the save did not find $orange_file missing"
screenshot missing-picture-alert
close_alert
# Put back, as the alert advises.
cp "$sandbox/orange.png" "$package/Resources/$orange_file"

echo "== Quit, the package holds every picture its store names"
quit_program
names=$(stored_names)
[ -n "$names" ] || fail "the store names no picture after the quit"
# shellcheck disable=SC2086 # one name a word
package_holds Resources $names || fail "after the quit, Resources lacks a picture the store names"
echo "PASSED"
