#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a crash: text typed after the last save
# reaches the working copy a few seconds later (the package keeps its saved state, the title keeps its
# edited mark), the program is killed, and the document opened again has the typed text, with an alert
# that says so; saving puts it into the package. Killed again right after that save, the program leaves
# nothing to recover: the document opens without an alert. Text typed into a table cell whose field is
# still open reaches the working copy the same way and is there after a kill too.
#   real_window_crash_recovery_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3
begin_real_window_test "$@"

package="$documents/Notes.qwr"
store="$package/contents.qwrsq"
document_window="^Notes\\*?\$"
cells_package="$documents/Cells.qwr"

failure_details() {
  echo "Windows shown: $(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | tr '\n' '|')"
}

window_title_is() {
  [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]
}

working_store() {
  find "$working_copies" -mindepth 2 -maxdepth 2 -name contents.qwrsq 2>/dev/null | head -n 1
}

# Kills the program, starts it again and opens the document PACKAGE (Notes unless given); sets $window
# to its window.
kill_and_reopen() {
  local reopened=${1:-$package}
  kill -KILL "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  launch_program
  wait_for_window "Quirewright" >/dev/null
  xdotool key ctrl+o
  choose_in_panel "Open a document" "$reopened"
  window=$(wait_for_window "$(basename "$reopened" .qwr)\\*?")
}

# Closes the alert shown and gives the keyboard back to the document.
close_alert() {
  xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
  xdotool key Return
  wait_until "the recovery's alert did not close" eval "! alert_shown"
  focus_document
}

working_copy_holds() {
  local working
  working=$(working_store)
  [ -n "$working" ] && [ "$(rows_holding qw_large_Paragraph "$1" "$working")" = 1 ]
}

working_copy_cell_holds() {
  local working
  working=$(working_store)
  [ -n "$working" ] && [ "$(sqlite3 -readonly -batch -noheader "$working" "select count(*) from TableCell where value = '$1'" 2>/dev/null)" = 1 ]
}

# How many cells of the Cells package's store hold exactly TEXT.
package_cells_holding() {
  local store="$cells_package/contents.qwrsq"
  cells_holding "$1"
}

launch_program

echo "== A saved document's new table gets text in a cell whose field stays open"
document_window="^Cells\\*?\$"
window=$(create_document "Cells")
open_first_paragraph "$window"
xdotool key ctrl+s
click_at "${first_text_place[@]}"
xdotool key super+ctrl+alt+t
settle
click_at $(cell_place 1 1)
xdotool type --delay 20 "CELLTEXT"
wait_until "the cell's text never reached the working copy while its field was open" working_copy_cell_holds CELLTEXT
screenshot 00-cell-typed
[ "$(package_cells_holding CELLTEXT)" = 0 ] || fail "the package holds cell text that was never saved"

echo "== After a kill, the document opened again has the cell's text and says it was recovered"
kill_and_reopen "$cells_package"
wait_until "no alert told that the cell's text was recovered" alert_shown
close_alert
click_at "${page_title_place[@]}"
xdotool key ctrl+s
wait_until "the saved package lacks the cell's text" eval '[ "$(package_cells_holding CELLTEXT)" = 1 ]'
quit_program
launch_program
document_window="^Notes\\*?\$"

echo "== A saved paragraph gets more text that is not saved"
window=$(create_document "Notes")
open_first_paragraph "$window"
click_at "${first_text_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "Saved words"
click_at "${page_title_place[@]}"
xdotool key ctrl+s
wait_until "the window's title still marks edits after saving" window_title_is "$window" "Notes"
click_at "${first_text_place[@]}"
xdotool key ctrl+End
xdotool type --delay 10 " typed later"
click_at "${page_title_place[@]}"

echo "== The typed text reaches the working copy, not the package"
wait_until "the typed text never reached the working copy" working_copy_holds "Saved words typed later"
window_title_is "$window" "Notes*" || fail "the window's title lost its edited mark when the text reached the working copy"
[ "$(rows_holding qw_large_Paragraph "typed later")" = 0 ] || fail "the package holds text that was never saved"
screenshot 01-typed

echo "== After a kill, the document opened again shows the typed text and says it was recovered"
kill_and_reopen
wait_until "no alert told that the typed text was recovered" alert_shown
screenshot 02-reopened
close_alert
click_at "${page_title_place[@]}"
xdotool key ctrl+s
wait_until "the window's title still marks edits after saving" window_title_is "$window" "Notes"
[ "$(rows_holding qw_large_Paragraph "Saved words typed later")" = 1 ] || fail "the saved package lacks the typed text"

echo "== Killed right after a save, the document opens again without an alert"
kill_and_reopen
settle
screenshot 03-reopened-after-save
alert_shown && fail "an alert told of a recovery although the package held everything"
window_title_is "$window" "Notes" || fail "the document opened as edited although the package held everything"
echo "The real-window crash recovery test passed."
