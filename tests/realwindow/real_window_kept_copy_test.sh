#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through kept working copies. First a saved document
# with levels open in its section and chapter views is opened and quit untouched, round after round: its
# store stays byte for byte as it was. A document renamed while it holds unsaved text, opened at its new
# place, looked through (pages turned, a level opened, a search, another program in front and back) and
# closed unchanged, with Ctrl+W and with Ctrl+Q, is left as it was, and put back and opened it takes that
# text up. Then a kept working copy that is older than a later save: a saved document gets more text that
# reaches only its working copy, its folder is renamed while it is open, and it is closed after the one
# question, which keeps the working copy. Opened at its new place it shows what was saved, and an alert
# tells of the copy kept for its former place; a word is typed and saved there. Renamed back and opened,
# the document keeps the saved word, before the alert that tells of the kept copy is answered and after
# quitting, and the kept changes are a document of their own beside it.
#   real_window_kept_copy_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 xlogo
begin_real_window_test "$@"

package="$documents/Nine.qwr"
moved="$documents/Nine-moved.qwr"
kept_document="$documents/Nine (kept changes).qwr"
store="$package/contents.qwrsq"

failure_details() {
  echo "Windows shown: $(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | tr '\n' '|')"
}

# Whether the store STORE (the document's unless given) holds a paragraph whose text contains TEXT.
store_holds() {
  [ "$(rows_holding qw_large_Paragraph "$1" "${2:-$store}")" = 1 ]
}

# Opens the package PACKAGE through the window that has the keyboard and sets $window to the package's
# window, titled like TITLE (a pattern; the package's name unless given).
open_package() {
  xdotool key ctrl+o
  choose_in_panel "Open a document" "$1"
  window=$(wait_for_window "${2:-$(basename "$1" .qwr)}\\*?")
}

# Saves "first" in the new document NAME, types " unsaved" after it until the working copy holds it, renames
# its folder to NAME-moved and closes it with the one question, which keeps the working copy.
rename_while_holding_changes() {
  document_window="^$1\\*?\$"
  window=$(create_document "$1")
  open_first_paragraph "$window"
  click_at "${first_text_place[@]}"
  xdotool key ctrl+a
  xdotool type --delay 10 "first"
  click_at "${page_title_place[@]}"
  xdotool key ctrl+s
  wait_until "the window's title still marks edits after saving" window_title_is "$window" "$1"
  click_at "${first_text_place[@]}"
  xdotool key ctrl+End
  xdotool type --delay 10 " unsaved"
  click_at "${page_title_place[@]}"
  wait_until "the typed text never reached the working copy" working_copy_holds "first unsaved"
  mv "$documents/$1.qwr" "$documents/$1-moved.qwr"
  xdotool key ctrl+w
  wait_until "closing asked nothing" alert_shown
  xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
  # Cancel is the default button; Tab goes to the one that closes.
  xdotool key Tab space
  wait_until "the document window did not close" window_gone "$document_window"
  working_copy_holds "first unsaved" || fail "the working copy was not kept"
}

# The store's bytes and the time it was last written.
store_state() {
  echo "$(md5sum <"$1") $(stat -c %.9Y "$1")"
}

# Looks through a document shown at its page without changing it: turns to its chapter's page, opens the
# page's level there, turns back, searches it, and brings another program to the front and then the
# document again.
look_through_unchanged() {
  xdotool key ctrl+Prior
  expect_shown "Chapter 1 - Title"
  click_at "${first_paragraph_arrow_place[@]}"
  xdotool key ctrl+Next
  expect_shown "Page 1 - Title"
  settle
  xdotool key ctrl+f
  expect_shown "Search Results"
  xdotool type --delay 20 "first"
  xdotool key Return
  settle
  start_helper "$output/xlogo.log" xlogo
  wait_until "the other program's window did not appear" window_shown "^xlogo\$"
  xdotool windowfocus --sync "$(visible_window "^xlogo\$")" 2>/dev/null || true
  settle
  stop_helper
  wait_until "the other program's window did not go" window_gone "^xlogo\$"
  focus_document
  settle
}

# A start tells of the working copy kept for a folder that is no longer at its place.
close_start_alert() {
  wait_until "the start told nothing of the working copy kept for the folder's former place" alert_shown
  xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
  xdotool key Return
  wait_until "the alert did not close" eval "! alert_shown"
  wait_for_window "Quirewright" >/dev/null
}

launch_program

echo "== A saved document with open levels, opened and quit untouched round after round, keeps its store as it was"
document_window="^Rounds\\*?\$"
store="$documents/Rounds.qwr/contents.qwrsq"
window=$(create_document "Rounds")
# The section's chapter and the chapter's page, opened in their views: the store keeps two records of
# open levels, which a run reads back into a hash of its own order.
xdotool key ctrl+Next
expect_shown "Section 1 - Title"
click_at "${first_paragraph_arrow_place[@]}"
xdotool key ctrl+Next
expect_shown "Chapter 1 - Title"
click_at "${first_paragraph_arrow_place[@]}"
quit_program
[ "$(store_query "select length(value) - length(replace(value, 'true', '')) from qw_metadata where key = 'windowViewsStates'")" = 8 ] ||
  fail "the store does not keep the two open levels"
rounds_before=$(store_state "$store")
for round in 1 2 3 4; do
  launch_program "$documents/Rounds.qwr"
  wait_for_window "Rounds" >/dev/null
  expect_shown "Chapter 1 - Title"
  settle
  quit_program
  [ "$(store_state "$store")" = "$rounds_before" ] || fail "opening and quitting untouched wrote into the store in round $round"
done
store="$package/contents.qwrsq"
launch_program

echo "== Opened at its new place, looked through and closed unchanged, a renamed document is left as it was; put back, it takes its changes up"
rename_while_holding_changes "Eight"
eight_moved_store="$documents/Eight-moved.qwr/contents.qwrsq"
eight_moved_before=$(store_state "$eight_moved_store")
document_window="^Eight-moved\\*?\$"
for closing in ctrl+w ctrl+q; do
  wait_for_window "Quirewright" >/dev/null
  open_package "$documents/Eight-moved.qwr"
  wait_until "no alert told of the changes kept for the former place" alert_shown
  close_alert
  look_through_unchanged
  if [ "$closing" = ctrl+w ]; then
    xdotool key ctrl+w
    wait_until "the document window did not close" window_gone "$document_window"
  else
    quit_program
    launch_program
    close_start_alert
  fi
  [ "$(store_state "$eight_moved_store")" = "$eight_moved_before" ] ||
    fail "opening the document at its new place, looking through it and closing it unchanged ($closing) wrote into it"
done
mv "$documents/Eight-moved.qwr" "$documents/Eight.qwr"
document_window="^Eight\\*?\$"
wait_for_window "Quirewright" >/dev/null
open_package "$documents/Eight.qwr"
wait_until "no alert told of the changes taken up" alert_shown
[ -e "$documents/Eight (kept changes).qwr" ] && fail "the changes were set aside instead of taken up at the former place"
close_alert
xdotool key ctrl+w
wait_until "the document window did not close" window_gone "$document_window"
store_holds "first unsaved" "$documents/Eight.qwr/contents.qwrsq" || fail "the changes taken up did not reach the document"
wait_for_window "Quirewright" >/dev/null

echo "== A saved document's folder is renamed while it holds unsaved text; closed, its working copy is kept"
rename_while_holding_changes "Nine"

echo "== Opened at its new place, it shows what was saved and says that newer changes are kept"
document_window="^Nine-moved\\*?\$"
wait_for_window "Quirewright" >/dev/null
open_package "$moved"
wait_until "no alert told of the changes kept for the former place" alert_shown
settle
screenshot 01-former-place
close_alert
store_holds "unsaved" "$moved/contents.qwrsq" && fail "opening at the new place wrote the kept changes into it"
click_at "${first_text_place[@]}"
xdotool key ctrl+End
xdotool type --delay 10 " LATERSAVED"
click_at "${page_title_place[@]}"
xdotool key ctrl+s
wait_until "the saved word did not reach the package" store_holds "first LATERSAVED" "$moved/contents.qwrsq"
xdotool key ctrl+w
wait_until "the document window did not close" window_gone "$document_window"

echo "== Renamed back and opened, the document keeps the saved word; the kept changes are a document of their own"
mv "$moved" "$package"
document_window="^Nine\\*?\$"
wait_for_window "Quirewright" >/dev/null
open_package "$package"
wait_until "no alert told of the older kept changes" alert_shown
settle
screenshot 02-kept-copy-set-aside
store_holds "first LATERSAVED" || fail "the saved word is gone from the package before the alert is answered"
store_holds "unsaved" && fail "the kept changes overwrote the package before the alert is answered"
store_holds "first unsaved" "$kept_document/contents.qwrsq" || fail "the kept changes are not a document of their own"
close_alert
window_title_is "$window" "Nine" || fail "the document opened as edited although the package holds everything"

echo "== The kept changes open as a document of their own"
document_window="^Nine \\(kept changes\\)\\*?\$"
open_package "$kept_document" "Nine \\(kept changes\\)"
settle
screenshot 03-kept-changes-document
alert_shown && fail "the document of the kept changes opened with an alert"
quit_program
store_holds "first unsaved" "$kept_document/contents.qwrsq" || fail "the document of the kept changes lost them by quitting"
store_holds "first LATERSAVED" || fail "the saved word is gone from the package after quitting"
store_holds "unsaved" && fail "the kept changes reached the package by quitting"
no_working_copies_left || fail "a working copy was left behind"
echo "The real-window kept copy test passed."
