#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a crash: text typed after the last save
# reaches the working copy a few seconds later (the package keeps its saved state, the title keeps its
# edited mark), the program is killed, and the document opened again has the typed text, with an alert
# that says so; saving puts it into the package. Killed again right after that save, the program leaves
# nothing to recover: the document opens without an alert. Text typed into a table cell whose field is
# still open reaches the working copy the same way and is there after a kill too.
# Where the test may mount a small file system (as root), the working copies' folder then lies on a full
# one: the window says that the edits are not protected, and after a kill the dead program's locks give
# way, even with their process numbers taken by another program, so the document is not refused as open
# elsewhere; once its folder is gone too, closing it keeps the window open and says why, until there is
# room for its changes again. Last, a document whose folder is deleted while it is open closes after one
# question, another whose folder is renamed ends with the program, told to end, without a question, and
# both working copies are kept for the next start.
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

# The bar at the foot of the document window that says the edits are not protected against a crash: the
# bar's colour along the window's last rows.
unprotected_bar_shown() {
  screen_pixels rgb 600x30+200+765 | od -An -v -tu1 -w3 | grep -c "255 217 102" | awk '$1 > 1000 {found = 1} END {exit !found}'
}

small_disk=""
other_program=""
# Ends the program and unmounts the small file system, which the sandbox's removal would leave behind.
unmount_small_disk() {
  end_process "$other_program"
  other_program=""
  [ -n "$small_disk" ] || return 0
  end_process "$app_pid"
  app_pid=""
  umount "$small_disk" 2>/dev/null || umount -l "$small_disk" 2>/dev/null || true
  small_disk=""
}

# Fills the small file system: large blocks first, then single pages, until not one page is left.
fill_small_disk() {
  dd if=/dev/zero of="$(mktemp -p "$small_disk" filler-XXXXXX)" bs=64k 2>/dev/null || true
  dd if=/dev/zero of="$(mktemp -p "$small_disk" filler-XXXXXX)" bs=4k 2>/dev/null || true
}
trap 'unmount_small_disk; end_real_window_test' EXIT

# The working copy whose store holds TEXT in a paragraph: its folder, or nothing.
working_copy_holding() {
  local working
  for working in $(find "$working_copies" -mindepth 2 -maxdepth 2 -name contents.qwrsq 2>/dev/null); do
    if [ "$(rows_holding qw_large_Paragraph "$1" "$working")" = 1 ]; then
      dirname "$working"
      return 0
    fi
  done
  return 1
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
quit_program

if mount -t tmpfs -o size=8m tmpfs "$working_copies" 2>/dev/null; then
  small_disk=$working_copies
  echo "== With the working copies' folder on a full disk, the window says that the edits are not protected"
  launch_program
  wait_for_window "Quirewright" >/dev/null
  xdotool key ctrl+o
  choose_in_panel "Open a document" "$package"
  window=$(wait_for_window "Notes")
  # The document opens on the page and with the paragraph it showed when it was last saved. What is typed
  # first reaches the working copy, which then holds changes of its own.
  click_at "${first_text_place[@]}"
  xdotool key ctrl+End
  xdotool type --delay 10 " kept"
  wait_until "the typed text never reached the working copy" working_copy_holds "Saved words typed later kept"
  fill_small_disk
  xdotool type --delay 10 " unprotected"
  wait_until "no bar said that the edits are not protected" unprotected_bar_shown
  screenshot 04-unprotected
  xdotool key ctrl+s
  wait_until "a failed save said nothing" alert_shown
  settle
  screenshot 05-save-refused
  close_alert
  unprotected_bar_shown || fail "the bar went although the edits still cannot reach the working copy"

  echo "== After a kill on the full disk, the dead program's locks give way and the document opens again"
  kill -KILL "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  # As after a restart, another program runs under the process number the locks name.
  rm -f "$working_copies"/filler-*
  sleep 600 &
  other_program=$!
  for lock in $(find "$working_copies" "$package" -name '*.lock' 2>/dev/null); do
    sed -i "1s/.*/$other_program/" "$lock"
  done
  # What the program had in the air is freed with it.
  fill_small_disk
  launch_program
  wait_for_window "Quirewright" >/dev/null
  xdotool key ctrl+o
  choose_in_panel "Open a document" "$package"
  window=$(wait_for_window "Notes\\*?")
  screenshot 06-reopened-on-full-disk
  grep -q "is open in another Quirewright window" "$output/quirewright.log" &&
    fail "the opening was refused as if the document were open in another window"
  if alert_shown; then
    close_alert
  fi

  echo "== On the full disk, a document whose folder is gone stays open, saying why, until its changes can be kept"
  click_at "${first_text_place[@]}"
  xdotool key ctrl+End
  xdotool type --delay 10 " typedBeforeTheFolderWent"
  click_at "${page_title_place[@]}"
  wait_until "no bar said that the edits are not protected" unprotected_bar_shown
  mv "$package" "$documents/Notes-away.qwr"
  xdotool key ctrl+w
  wait_until "closing said nothing" alert_shown
  settle
  screenshot 07-gone-on-full-disk
  # Were it the question whether to close, Tab and space would choose Close.
  xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
  xdotool key Tab space
  wait_until "the alert did not close" eval "! alert_shown"
  settle
  window_shown "$document_window" || fail "the window closed although the document's changes could not be kept"
  alert_shown && fail "closing said more than why the document stays open"
  rm -f "$working_copies"/filler-*
  focus_document
  xdotool key ctrl+w
  wait_until "closing with room again asked nothing" alert_shown
  xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
  xdotool key Tab space
  wait_until "the document window did not close" window_gone "$document_window"
  working_copy_holding "typedBeforeTheFolderWent" >/dev/null ||
    fail "the working copy lacks what was typed before the folder went"
  wait_for_window "Quirewright" >/dev/null
  quit_program
  unmount_small_disk
else
  echo "== The working copies' folder on a full disk is not tried: no file system can be mounted here"
fi

echo "== A document whose folder is deleted while it is open closes after one question"
launch_program
document_window="^Gone\\*?\$"
window=$(create_document "Gone")
open_first_paragraph "$window"
click_at "${first_text_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "Words without a folder"
click_at "${page_title_place[@]}"
wait_until "the typed text never reached the working copy" working_copy_holds "Words without a folder"
gone_working_copy=$(dirname "$(working_store)")
rm -rf "$documents/Gone.qwr"
xdotool key ctrl+w
wait_until "closing asked nothing" alert_shown
settle
screenshot 08-folder-gone
xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
# Cancel is the default button; Tab goes to the one that closes.
xdotool key Tab space
wait_until "the document window did not close" window_gone "$document_window"
alert_shown && fail "closing said more than the one question"
[ -f "$gone_working_copy/contents.qwrsq" ] || fail "the working copy of the document whose folder is gone was not kept"

echo "== Told to end while a document's folder is gone, the program ends without a question and keeps its working copy"
document_window="^Moved\\*?\$"
window=$(create_document "Moved")
open_first_paragraph "$window"
click_at "${first_text_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "Words of a renamed folder"
click_at "${page_title_place[@]}"
settle
mv "$documents/Moved.qwr" "$documents/Moved-away.qwr"
kill -TERM "$app_pid"
kill -TERM "$app_pid" 2>/dev/null || true
wait_until "the program told to end did not end" bash -c "! kill -0 $app_pid 2>/dev/null"
wait "$app_pid" || fail "the program told to end exited with status $?"
app_pid=""
moved_working_copy=$(working_copy_holding "Words of a renamed folder") ||
  fail "the working copy of the document whose folder was renamed lacks what was typed"

launch_program
wait_until "the next start did not say where the kept working copies are" alert_shown
settle
screenshot 09-kept-working-copy
[ -f "$gone_working_copy/contents.qwrsq" ] && [ -f "$moved_working_copy/contents.qwrsq" ] ||
  fail "the next start did not keep both working copies"
echo "The real-window crash recovery test passed."
