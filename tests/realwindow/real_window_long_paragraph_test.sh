#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a paragraph of 300,000 characters of
# prose (a line break every thousand or so, written into the package's store while the program is not
# running): the document is opened on the paragraph's page, Ctrl+End moves the caret to the end of the
# text, a word is typed there, and after Save the store holds the text with the word at its end.
#   real_window_long_paragraph_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3 python3
begin_real_window_test "$@"

store="$documents/Long.qwr/contents.qwrsq"
document_window="^Long\\*?\$"
long_length=300000
typed_word="Zanzibar"

failure_details() {
  echo "The window shows: $(shown_object)"
  echo "The stored text ends with: \"$(stored_text_end)\""
}

stored_text_end() {
  stored_text_tool end "$store" 2>/dev/null || true
}

stored_word_at_end() {
  [[ "$(stored_text_end)" == *" $typed_word" ]]
}

launch_program

echo "== A new document whose paragraph holds a word, saved and closed"
create_document "Long" >/dev/null
open_first_paragraph "$(visible_window "$document_window")"
expect_shown "Page 1 - Title"
click_at "${first_text_place[@]}"
save_seed_word
quit_program

echo "== The paragraph's text replaced in the store by $long_length characters"
stored_text_tool prose "$store" "$long_length" || fail "the paragraph's stored text could not be replaced"
written_length=$(stored_text_tool length "$store")
[ "$written_length" -gt $((long_length - 20)) ] || fail "the store holds $written_length characters, not the long text"

echo "== Opened again on the paragraph's page"
launch_program "$documents/Long.qwr"
wait_for_window "Long" >/dev/null
turn_to_first_page
settle
screenshot 01-opened

echo "== Ctrl+End in the text, a word typed there, saved"
click_at "${first_text_place[@]}"
xdotool key ctrl+End
settle
xdotool type --delay 10 " $typed_word"
settle
screenshot 02-typed
xdotool key ctrl+s
wait_until "the store does not hold \"$typed_word\" at the end of the text after Save" stored_word_at_end
[ "$(rows_holding qw_large_Paragraph "$typed_word")" = 1 ] || fail "the typed word is not stored once"
stored_length=$(stored_text_tool length "$store")
[ "$stored_length" = $((written_length + ${#typed_word} + 1)) ] ||
  fail "the stored text holds $stored_length characters instead of $written_length and the typed word"
quit_program

echo "The real-window long paragraph test passed."
