#!/usr/bin/env bash
# Drives the real Quirewright binary in a real X server (Xvfb) the way a user does, with xdotool:
# start window, New, Save, Close, Open, Quit; checks the package on disk after each step.
#   real_window_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools
begin_real_window_test "$@"

launch_program

echo "== The start window appears"
wait_for_window "Quirewright" >/dev/null
screenshot 01-start-window

echo "== File > New creates a package and opens its window"
xdotool key ctrl+n
choose_in_panel "Create a new document" "$documents/Biology"
wait_for_window "Biology" >/dev/null
screenshot 02-new-document
is_sqlite_store "$documents/Biology.qwr/contents.qwrsq" || fail "the new package has no store"
[ -d "$documents/Biology.qwr/Resources" ] || fail "the new package has no Resources folder"

echo "== Save and Close bring back the start window listing the document"
xdotool key ctrl+s
xdotool key ctrl+w
wait_for_window "Quirewright" >/dev/null
screenshot 03-closed
wait_until "the working copy of the closed document was not removed" no_working_copies_left
is_sqlite_store "$documents/Biology.qwr/contents.qwrsq" || fail "the closed package has no store"

echo "== File > Open opens the package chosen in the panel"
xdotool key ctrl+o
choose_in_panel "Open a document" "$documents/Biology.qwr"
wait_for_window "Biology" >/dev/null
screenshot 04-reopened

echo "== Quit ends the program and leaves no working copy"
quit_program
no_working_copies_left || fail "a working copy was left behind after quitting"
is_sqlite_store "$documents/Biology.qwr/contents.qwrsq" || fail "the package lost its store"

echo "The real-window test passed."
