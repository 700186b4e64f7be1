#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a store that another program put in an open
# document's place: "Other" holds "other text" and is closed; "Nine" is open with "first" saved and
# " unsaved" typed after it, which reaches only its working copy; then Nine's folder is moved aside and
# Other's moved to its place. Closing Nine asks, and keeping the changes leaves "Nine.qwr" the other
# document and makes them the document "Nine (kept changes).qwr". Another running instance holds the other
# document, so its lock lies in the folder now at Nine's place: closing Nine leaves that lock where it is,
# and the other document does not open a second time. The same steps ended by SIGTERM, with nobody to ask,
# leave "Nine.qwr" as it is and make the changes such a document too.
#   real_window_replaced_store_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3
begin_real_window_test "$@"

package="$documents/Nine.qwr"
other="$documents/Other.qwr"
moved="$documents/Nine-moved.qwr"
kept_document="$documents/Nine (kept changes).qwr"
store="$package/contents.qwrsq"

other_instance=""
trap 'end_process "$other_instance"; end_real_window_test' EXIT

failure_details() {
  echo "Windows shown: $(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | tr '\n' '|')"
  echo "Documents: $(ls "$documents" | tr '\n' '|')"
}

# Whether the store STORE (the one at Nine's place unless given) holds a paragraph whose text contains TEXT.
store_holds() {
  [ "$(rows_holding qw_large_Paragraph "$1" "${2:-$store}")" = 1 ]
}

# Makes the document NAME with TEXT in its first paragraph, saved; leaves its window open and in $window.
create_saved_document() {
  document_window="^$1\\*?\$"
  window=$(create_document "$1")
  open_first_paragraph "$window"
  click_at "${first_text_place[@]}"
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  click_at "${page_title_place[@]}"
  xdotool key ctrl+s
  wait_until "the window's title still marks edits after saving $1" window_title_is "$window" "$1"
}

# The issue's steps up to the moment another program has put Other's folder in Nine's place.
put_other_document_in_nines_place() {
  create_saved_document "Other" "other text"
  xdotool key ctrl+w
  wait_until "the window of Other did not close" window_gone "$document_window"
  wait_for_window "Quirewright" >/dev/null
  create_saved_document "Nine" "first"
  click_at "${first_text_place[@]}"
  xdotool key ctrl+End
  xdotool type --delay 10 " unsaved"
  click_at "${page_title_place[@]}"
  wait_until "the typed text never reached the working copy" working_copy_holds "first unsaved"
  store_holds "first unsaved" && fail "the typed text reached the package before it was saved"
  mv "$package" "$moved"
  mv "$other" "$package"
}

# Writes into the document folder FOLDER the lock that another running instance with that document open
# holds: it names a live process of this computer, a sleep standing in for that instance ($other_instance).
hold_in_another_instance() {
  sleep 600 &
  other_instance=$!
  printf '%s\n%s\n%s\n' "$other_instance" "$(basename "$(readlink "/proc/$other_instance/exe")")" "$(uname -n)" \
    >"$1/.quirewright-in-use.lock"
}

# Nine's place holds the other document as it was, and what Nine held is nowhere lost.
expect_other_document_kept_and_changes_a_document_of_their_own() {
  store_holds "other text" || fail "the other document's text is gone from $package"
  store_holds "unsaved" && fail "Nine's changes were written over the other document"
  store_holds "first unsaved" "$kept_document/contents.qwrsq" ||
    fail "the changes are not the document \"Nine (kept changes).qwr\""
  store_holds "first" "$moved/contents.qwrsq" || fail "Nine's folder moved aside lost what was saved"
  store_holds "unsaved" "$moved/contents.qwrsq" && fail "the changes reached Nine's folder moved aside"
  return 0
}

launch_program

echo "== Another program puts Other's folder in the place of open Nine's"
put_other_document_in_nines_place

echo "== Another running instance holds the other document: its lock lies in the folder now at Nine's place"
hold_in_another_instance "$package"
others_lock=$(cat "$package/.quirewright-in-use.lock")

echo "== Closing Nine asks, and keeping its changes leaves the other document as it is"
xdotool key ctrl+w
wait_until "closing asked nothing" alert_shown
settle
screenshot 01-replaced-store-question
store_holds "other text" || fail "the other document's text was gone before the question was answered"
xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
# The default button keeps the changes as a document of their own.
xdotool key Return
wait_until "the question did not close" eval "! alert_shown"
wait_until "the document window did not close" window_gone "$document_window"
expect_other_document_kept_and_changes_a_document_of_their_own
no_working_copies_left || fail "a working copy was left behind although the changes are a document now"
[ "$(cat "$package/.quirewright-in-use.lock" 2>/dev/null)" = "$others_lock" ] ||
  fail "closing Nine removed the lock that the other instance holds in the folder at Nine's place"
[ -e "$moved/.quirewright-in-use.lock" ] && fail "closing Nine left its own lock in its folder moved aside"

echo "== The document the other instance holds does not open a second time"
wait_for_window "Quirewright" >/dev/null
xdotool key ctrl+o
choose_in_panel "Open a document" "$package"
wait_until "opening the document that the other instance holds showed no alert" alert_shown
screenshot 02-open-in-another-instance
grep -q "is open in another Quirewright window" "$output/quirewright.log" ||
  fail "the opening was not refused as one of a document open in another window"
window_shown "^Nine\\*?\$" && fail "the document that the other instance holds opened a second time"
xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
xdotool key Return
wait_until "the alert did not close" eval "! alert_shown"
end_process "$other_instance"
other_instance=""

echo "== The kept changes open as a document of their own"
wait_for_window "Quirewright" >/dev/null
xdotool key ctrl+o
choose_in_panel "Open a document" "$kept_document"
document_window="^Nine \\(kept changes\\)\\*?\$"
wait_for_window "Nine \\(kept changes\\)" >/dev/null
settle
screenshot 03-kept-changes-document
alert_shown && fail "the document of the kept changes opened with an alert"
quit_program
expect_other_document_kept_and_changes_a_document_of_their_own

echo "== Told to end in the same place, the program leaves the other document as it is and keeps the changes"
rm -rf "${documents:?}"/*
launch_program
put_other_document_in_nines_place
kill -TERM "$app_pid"
wait_until "the program told to end did not end" bash -c "! kill -0 $app_pid 2>/dev/null"
wait "$app_pid" || fail "the program told to end exited with status $?"
app_pid=""
expect_other_document_kept_and_changes_a_document_of_their_own
no_working_copies_left || fail "a working copy was left behind although the changes are a document now"
echo "The real-window replaced store test passed."
