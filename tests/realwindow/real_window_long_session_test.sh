#!/usr/bin/env bash
# A long session of ordinary editing, round after round the same keys and clicks at the same places of the
# screen: text typed at the end of the first paragraph, a word copied and pasted, bold, undo and redo;
# every 3rd round a search and back; every 4th up to the 12th two cells of the table at the top typed into
# and its first column sorted; every 5th round a picture pasted; in rounds 6 and 12 Alt+P, Return and typing (the
# Paragraph menu's first entry: New Paragraph in the text, Delete Table for the table that round 12's sort
# click leaves in focus); every 7th a new table at the text's end; other pages shown and come back from;
# every 10th round the page printed. Each round starts with the wheel turning the page back to its top, so
# that its first click lands in the text's first line; the text's end scrolls on as the text grows. After
# every round the document is saved and its store must hold every table and figure put in and every word
# typed (long_session_store.py says what each round puts in).
#   real_window_long_session_test.sh <quirewright binary> <folder for screenshots and logs> <clipboard helper>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 python3
clipboard_helper=${3:?Usage: ${0##*/} <quirewright binary> <output folder> <clipboard helper>}
begin_real_window_test "$@"
install_stub_opener

rounds=24
document_window='^Long\*?$'
store="$documents/Long.qwr/contents.qwrsq"

failure_details() {
  echo "The store's texts:"
  store_query "select value from TableCell where value <> '' union all select value from TableHeaderCell where value <> ''" \
    2>/dev/null || true
}

type_text() {
  xdotool type --delay 12 "$1"
}

saved() {
  window_shown '^Long$'
}

# Ctrl+S, then the store must hold all that the rounds up to $round put in.
save_and_check() {
  xdotool key ctrl+s
  wait_until "the document was not saved after round $round" saved
  local missing
  missing=$(python3 "$(dirname "${BASH_SOURCE[0]}")/long_session_store.py" "$store" "$round") ||
    fail "$missing"
}

# The wheel over the page's left margin, where no table or figure takes it, turns the page to its top.
scroll_page_to_top() {
  xdotool mousemove 240 400
  xdotool click --repeat 60 --delay 5 4
  settle
}

show_page() {
  local turn
  for turn in 1 2 3 4; do
    shows "Page*" && return 0
    xdotool key ctrl+Next
    settle
  done
  expect_shown "Page*"
}

launch_program
window=$(create_document Long)
open_first_paragraph "$window"

echo "== A table at the start of the text, a word in each of its first column's cells, a line of text after it"
click_at "${first_text_place[@]}"
xdotool key super+ctrl+alt+t
settle
letter=0
for word in Ra Rb Rc Rd Re; do
  letter=$((letter + 1))
  click_at $(cell_place $letter 1)
  type_text "$word"
  xdotool key Return
  settle
done
click_at "${first_text_place[@]}"
xdotool key ctrl+End
type_text " Start of the long session."
settle
round=0
save_and_check

picture=0
for round in $(seq 1 $rounds); do
  echo "== Round $round"
  focus_document
  show_page
  scroll_page_to_top
  click_at "${first_text_place[@]}"
  xdotool key ctrl+End Return
  type_text "q${round}a alpha beta q${round}b gamma delta"
  xdotool key shift+ctrl+Left ctrl+c End space ctrl+v ctrl+b
  type_text " q${round}c"
  xdotool key ctrl+b
  settle
  xdotool key ctrl+z
  settle
  xdotool key ctrl+shift+z
  settle
  if ((round % 5 == 0)); then
    picture=$((picture + 1))
    offer_picture_on_clipboard "$sandbox/picture-$picture.png" $((60 + 20 * picture)) 40 40 $((40 * picture)) 160
    xdotool key ctrl+v
    settle
    stop_helper
    type_text " after figure q${round}f"
    settle
  fi
  # Round 12 deletes the table at the top: clicks where its cells stood would land in the text.
  if ((round % 4 == 0 && round <= 12)); then
    xdotool key ctrl+Home
    settle
    click_at $(cell_place $(((round / 4) % 5 + 1)) 2)
    type_text "c${round}"
    xdotool key Return
    settle
    click_at $(cell_place $(((round / 4 + 2) % 5 + 1)) 3)
    type_text "d${round}"
    xdotool key Tab
    type_text "e${round}"
    xdotool key Return
    settle
    click_at $((table_origin[0] + 85)) "${table_origin[1]}"
  fi
  if ((round % 7 == 0)); then
    scroll_page_to_top
    click_at "${first_text_place[@]}"
    xdotool key ctrl+End Return super+ctrl+alt+t
    settle
    type_text " tbl q${round}t"
    settle
  fi
  # Later rounds leave the Paragraph menu alone: where their clicks land, and so what its first entry
  # does, depends on how far the page scrolled.
  if ((round == 6 || round == 12)); then
    xdotool key alt+p
    settle
    xdotool key Return
    settle
    type_text "np${round}x"
    settle
  fi
  if ((round % 3 == 0)); then
    xdotool key ctrl+shift+f
    settle
    xdotool key ctrl+a
    type_text "q$((round - 1))b"
    xdotool key Return
    settle
    xdotool key alt+Left
    settle
  fi
  if ((round % 4 == 2)); then
    xdotool key ctrl+shift+t
    settle
    for key in ctrl+Next ctrl+Next alt+Left alt+Right ctrl+Next; do
      xdotool key "$key"
      settle
    done
  fi
  if ((round % 10 == 0)); then
    printed=$(wc -l <"$opened")
    xdotool key ctrl+p
    wait_for_window "Page Printing Context" >/dev/null
    xdotool key Return
    wait_until "the printed page of round $round was not handed to the viewer" \
      bash -c "[ \$(wc -l <'$opened') -gt $printed ]"
    focus_document
  fi
  save_and_check
done
screenshot long-session-end
quit_program
round=$rounds
python3 "$(dirname "${BASH_SOURCE[0]}")/long_session_store.py" "$store" "$round" ||
  fail "the store lost what the session put in after quitting"
echo "The store holds every table, figure and word of $rounds rounds"
