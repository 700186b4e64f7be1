#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a store that another program put in an open
# document's place: "Other" holds "other text" and is closed; "Nine" is open with "first" saved and
# " unsaved" typed after it, which reaches only its working copy; then Nine's folder is moved aside and
# Other's moved to its place. Closing Nine asks, and keeping the changes leaves "Nine.qwr" the other
# document and makes them the document "Nine (kept changes).qwr". Another running instance holds the other
# document, so its lock lies in the folder now at Nine's place: closing Nine leaves that lock where it is,
# and the other document does not open a second time. The same steps ended by SIGTERM, with nobody to ask,
# leave "Nine.qwr" as it is and make the changes such a document too. Then, with a PDF item "handout.pdf" in
# each document (their files differ), a new PDF added to Nine after the swap, undone and redone, touches
# nothing in the other document's folder: kept as a new document, the changes hold every file their items
# name, Nine's own; written over the package, they leave it holding Nine's files.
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

# The PDF files the two documents' items name, both "handout.pdf", and the one added after the swap.
mkdir -p "$sandbox/other" "$sandbox/nine"
other_handout="$sandbox/other/handout.pdf"
nine_handout="$sandbox/nine/handout.pdf"
extra_pdf="$sandbox/extra.pdf"
write_pdf "$other_handout" 1
write_pdf "$nine_handout" 2
write_pdf "$extra_pdf" 3

failure_details() {
  echo "Windows shown: $(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | tr '\n' '|')"
  document_folders_details
}

# Whether the store STORE (the one at Nine's place unless given) holds a paragraph whose text contains TEXT.
store_holds() {
  [ "$(rows_holding qw_large_Paragraph "$1" "${2:-$store}")" = 1 ]
}

# Whether the store STORE names the file NAME for a PDF item.
store_names_pdf() {
  [ "$(sqlite3 -readonly -batch -noheader "$2" "select count(*) from PDFObject where pdfFileName = '$1'")" -ge 1 ]
}

# Paragraph > New PDF... with the PDF file at PATH, at the end of the first paragraph's text.
add_pdf_at_text_end() {
  click_at "${first_text_place[@]}"
  xdotool key ctrl+End
  xdotool key super+ctrl+alt+p
  choose_in_panel "PDF Document Selection" "$1"
  wait_until "the PDF choice stayed open" window_gone "^PDF Document Selection\$"
  focus_document
}

# Makes the document NAME with TEXT in its first paragraph, and a PDF item for the file at PDF when given,
# saved; leaves its window open and in $window.
create_saved_document() {
  document_window="^$1\\*?\$"
  window=$(create_document "$1")
  open_first_paragraph "$window"
  click_at "${first_text_place[@]}"
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  [ -z "${3:-}" ] || add_pdf_at_text_end "$3"
  click_at "${page_title_place[@]}"
  xdotool key ctrl+s
  wait_until "the window's title still marks edits after saving $1" window_title_is "$window" "$1"
  [ -z "${3:-}" ] || store_names_pdf handout.pdf "$documents/$1.qwr/contents.qwrsq" ||
    fail "the saved store of $1 names no PDF file handout.pdf"
}

# The issue's steps up to the moment another program has put Other's folder in Nine's place; with
# "with_handouts", each document has a PDF item whose file is its own "handout.pdf".
put_other_document_in_nines_place() {
  local with_handouts=${1:-}
  create_saved_document "Other" "other text" ${with_handouts:+"$other_handout"}
  xdotool key ctrl+w
  wait_until "the window of Other did not close" window_gone "$document_window"
  wait_for_window "Quirewright" >/dev/null
  create_saved_document "Nine" "first" ${with_handouts:+"$nine_handout"}
  click_at "${first_text_place[@]}"
  xdotool key ctrl+End
  xdotool type --delay 10 " unsaved"
  click_at "${page_title_place[@]}"
  # A PDF item's place in the text stands between "first" and what is typed after it.
  wait_until "the typed text never reached the working copy" working_copy_holds "unsaved"
  store_holds "unsaved" && fail "the typed text reached the package before it was saved"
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

# Whether the first working copy's store names NAME for a PDF item, its changes flushed there.
working_copy_names_pdf() {
  local working
  working=$(working_store)
  [ -n "$working" ] && store_names_pdf "$1" "$working"
}

# The document PACKAGE names exactly the PDF files handout.pdf and extra.pdf, and holds Nine's own file for
# each name: the one Nine's item was made from, and the one added after the swap.
expect_nines_files_in() {
  local names
  names=$(sqlite3 -readonly -batch -noheader "$1/contents.qwrsq" "select pdfFileName from PDFObject order by 1" | tr '\n' ' ')
  [ "$names" = "extra.pdf handout.pdf " ] || fail "$1 names the PDF files \"$names\", not extra.pdf and handout.pdf"
  cmp -s "$1/Resources/handout.pdf" "$nine_handout" || fail "$1/Resources/handout.pdf is not Nine's own handout"
  cmp -s "$1/Resources/extra.pdf" "$extra_pdf" || fail "$1/Resources/extra.pdf is not the PDF added after the swap"
}

# The issue's steps with a PDF item in each document, then a new PDF added to Nine after the swap, undone and
# redone; the other document's folder stays as it was throughout.
add_undo_and_redo_a_pdf_after_the_swap() {
  rm -rf "${documents:?}"/*
  launch_program
  put_other_document_in_nines_place with_handouts
  cmp -s "$package/Resources/handout.pdf" "$other_handout" || fail "the other document's handout is not at Nine's place"
  other_state=$(folder_state "$package")
  add_pdf_at_text_end "$extra_pdf"
  wait_until "the new PDF never reached the working copy" working_copy_names_pdf extra.pdf
  [ "$(folder_state "$package")" = "$other_state" ] || fail "the new PDF went into the other document's folder"
  xdotool key ctrl+z
  wait_until "the undone PDF stayed in the working copy" eval "! working_copy_names_pdf extra.pdf"
  [ "$(folder_state "$package")" = "$other_state" ] || fail "undoing the new PDF moved a file in the other document's folder"
  xdotool key ctrl+shift+z
  wait_until "the redone PDF never came back to the working copy" working_copy_names_pdf extra.pdf
  [ "$(folder_state "$package")" = "$other_state" ] || fail "redoing the new PDF moved a file in the other document's folder"
  screenshot 04-new-pdf-after-the-swap
}

echo "== A PDF added after the swap waits with the changes, and kept as a new document they hold Nine's files"
add_undo_and_redo_a_pdf_after_the_swap
xdotool key ctrl+w
wait_until "closing asked nothing" alert_shown
xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
xdotool key Return
wait_until "the question did not close" eval "! alert_shown"
wait_until "the document window did not close" window_gone "$document_window"
[ "$(folder_state "$package")" = "$other_state" ] || fail "keeping the changes as a new document changed the other document's folder"
expect_nines_files_in "$kept_document"
wait_for_window "Quirewright" >/dev/null
quit_program
[ "$(folder_state "$package")" = "$other_state" ] || fail "quitting changed the other document's folder"

echo "== Written over the package, the changes leave it holding Nine's own files"
add_undo_and_redo_a_pdf_after_the_swap
xdotool key ctrl+s
wait_until "saving asked nothing" alert_shown
xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
# The default button keeps the changes as a document of their own; Tab goes to the one that writes over.
xdotool key Tab space
wait_until "the question did not close" eval "! alert_shown"
wait_until "the changes were not written over the package" store_holds "unsaved"
[ ! -e "$kept_document" ] || fail "writing over the package made a document of the kept changes as well"
expect_nines_files_in "$package"
focus_document
quit_program
expect_nines_files_in "$package"
echo "The real-window replaced store test passed."
