#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through pasting an image into a paragraph: a new
# document, its page, the paragraph opened, an image that another program holds on the clipboard pasted
# at the end of the text (it becomes a figure shown below the line), text typed around it and one typing
# step undone, rich text that another program offers only as RTF pasted at the end (its words and its
# nested table's cells, without the words it hides or its text for readers without nested tables), text
# offered only as text/plain;charset=utf-8 (into the text) or ISO-8859-1 (into the paragraph's title), LibreOffice Writer's selection of formatted words around a
# table (HTML and text: pasted as rich text, the table as tab-separated lines), Writer's HTML with a
# picture inside (its words pasted, an alert says the picture was left out), the whole text copied out
# (its OpenDocument form holds no black background), then the document saved, quit, checked in its
# package and reopened; there all the text is selected, deleted and 1,200 words pasted over it (the figure
# is drawn on, below the first line).
#   real_window_paste_test.sh <quirewright binary> <folder for screenshots and logs> <clipboard helper>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 python3
clipboard_helper=${3:?Usage: ${0##*/} <quirewright binary> <output folder> <clipboard helper>}
begin_real_window_test "$@"

package="$documents/Atlas.qwr"
store="$package/contents.qwrsq"

figure_count() {
  sqlite3 "$store" "select count(*) from Figure"
}

# The paragraph's stored text, as the program wrote it: its characters and whether it holds an item's
# placeholder.
paragraph_text_holds() {
  python3 - "$store" "$@" <<'PYTHON'
import sqlite3, sys
store, wanted = sys.argv[1], sys.argv[2:]
(blob,) = sqlite3.connect(store).execute("select text from qw_large_Paragraph").fetchone()
blob = bytes(blob)
sys.exit(0 if all(word.encode("utf-8") in blob for word in wanted) else 1)
PYTHON
}

# Screen pixels of the pasted picture's red (200, 60, 40): the figure is drawn where they are.
red_picture_pixels() {
  screen_pixels rgb 1000x800+0+0 | python3 -c '
import sys
pixels = sys.stdin.buffer.read()
print(sum(1 for at in range(0, len(pixels) - 2, 3) if pixels[at:at + 3] == bytes((200, 60, 40))))'
}

figure_drawn() {
  (($(red_picture_pixels) > 1000))
}

launch_program

echo "== A new document shows the page of its one paragraph, opened"
window=$(create_document "Atlas")
open_first_paragraph "$window"
screenshot 01-paragraph-open

echo "== Another program holds an image on the clipboard; Ctrl+V at the end of the text makes a figure"
offer_picture_on_clipboard "$sandbox/red.png" 120 80 200 60 40
paste_at_text_end "$window"
screenshot 02-image-pasted
stop_helper

echo "== Typing around the figure's mark, and undoing one typing step"
xdotool type --delay 30 " more"
settle
xdotool key Home
xdotool type --delay 30 "Hi "
settle
xdotool key ctrl+z
settle
screenshot 03-typed-and-undone

echo "== Another program offers rich text only as RTF; Ctrl+V at the end of the text pastes its words"
# A table follows whose cell holds a nested one, with the text a writer adds for readers that cannot show
# nested tables: the nested cells are pasted, that text is not.
printf '%s' '{\rtf1\ansi{\fonttbl{\f0 Helvetica;}}\f0 Rich {\b bold} words{\v  secret}\par
\trowd\cellx3000\cellx6000\pard\intbl\itap1 Outer cell\cell
\pard\intbl\itap2 Nested cell\nestcell{\*\nesttableprops\trowd\cellx3000\nestrow}
{\nonesttables\par NESTED FALLBACK\par}\pard\intbl\itap1 Last cell\cell\trowd\cellx3000\cellx6000\row}' >"$sandbox/words.rtf"
start_helper "$output/clipboard-rtf.log" "$clipboard_helper" "$sandbox/words.rtf" text/rtf
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard-rtf.log"
xdotool key ctrl+End ctrl+v
settle
screenshot 04-rtf-pasted
stop_helper

echo "== Another program offers its text only as text/plain with a charset; Ctrl+V pastes it into the text and a title"
printf ' Charset words' >"$sandbox/charset.txt"
start_helper "$output/clipboard-charset.log" "$clipboard_helper" "$sandbox/charset.txt" "text/plain;charset=utf-8"
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard-charset.log"
xdotool key ctrl+End ctrl+v
settle
stop_helper
printf ' Caf\351 words' >"$sandbox/latin1.txt"
start_helper "$output/clipboard-latin1.log" "$clipboard_helper" "$sandbox/latin1.txt" "text/plain;charset=ISO-8859-1"
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard-latin1.log"
click_at "${first_paragraph_title_place[@]}"
xdotool key End ctrl+v
settle
screenshot 05-charset-text-pasted
click_at "${first_text_place[@]}"
stop_helper

echo "== Writer's selection of formatted words around a table pastes as rich text, the table as tab-separated lines"
writer_output="$(dirname "${BASH_SOURCE[0]}")/../text/data"
start_helper "$output/clipboard-writer.log" "$clipboard_helper" "$writer_output/writer-selection.html" text/html \
  "$writer_output/writer-selection.txt" text/plain
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard-writer.log"
xdotool key ctrl+End Return ctrl+v
settle
screenshot 06-writer-selection-pasted
stop_helper

echo "== Writer's HTML with a picture inside: its words are pasted and an alert says the picture was left out"
start_helper "$output/clipboard-picture.log" "$clipboard_helper" "$writer_output/writer-picture.html" text/html
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard-picture.log"
xdotool key ctrl+End Return ctrl+v
wait_until "no alert told that the pasted text's picture was left out" alert_shown
settle
screenshot 07-picture-left-out-alert
xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
xdotool key Return
wait_until "the alert did not close" eval "! alert_shown"
document_window="^Atlas\\*?\$"
focus_document
stop_helper

echo "== The whole text copied out: its OpenDocument form writes no background the text does not show"
xdotool key ctrl+a ctrl+c
settle
"$clipboard_helper" --save application/vnd.oasis.opendocument.text "$sandbox/copied.odt"
python3 - "$sandbox/copied.odt" <<'PYTHON' || fail "the copied OpenDocument text lacks the words or writes a black background"
import sys, zipfile
content = zipfile.ZipFile(sys.argv[1]).read("content.xml").decode("utf-8")
sys.exit(0 if "Before the picture" in content and 'background-color="#000000"' not in content else 1)
PYTHON
xdotool key ctrl+End

echo "== Saved and quit: the package holds the figure, its image, the placeholder and the pasted words"
xdotool key ctrl+s
settle
quit_program
[ "$(figure_count)" = 1 ] || fail "the store holds $(figure_count) figures instead of one"
[ "$(head -c 8 "$package/Resources/image.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
  fail "the pasted image is not in the package's resources as PNG"
paragraph_text_holds "Content" " more" "ParagraphItem" || fail "the paragraph's text lost its words or its placeholder"
paragraph_text_holds "Hi " && fail "the undone typing is still in the paragraph's text"
paragraph_text_holds "Rich bold words" || fail "the words of the RTF on the clipboard were not pasted"
paragraph_text_holds "secret" && fail "the RTF's hidden text was pasted"
paragraph_text_holds "Outer cell" "Nested cell" "Last cell" || fail "the cells of the RTF's nested table were not pasted"
paragraph_text_holds "FALLBACK" && fail "the RTF's text for readers without nested tables was pasted"
paragraph_text_holds " Charset words" || fail "the text offered only as text/plain;charset=utf-8 was not pasted"
sqlite3 "$store" "select title from Paragraph" | grep -q "Café words" ||
  fail "the paragraph's title did not take the text offered only as text/plain;charset=ISO-8859-1"
paragraph_text_holds "https://example.org/" $'r1c1\tr1c2\tr1c3\nr2c1' "After the table." ||
  fail "Writer's selection lost its link or its table's tab-separated lines"
paragraph_text_holds "Before the picture" "after the picture." || fail "the words around Writer's picture were not pasted"

echo "== Reopened, the figure is still there and keeps its placeholder"
launch_program "$package"
wait_for_window "Atlas" >/dev/null
settle
screenshot 08-reopened

echo "== Select All, Delete and 1,200 words pasted: the figure, kept, is drawn below the text's first line"
python3 -c 'print("\n".join(" ".join("word%d" % (line * 20 + word) for word in range(20)) for line in range(60)))' \
  >"$sandbox/long.txt"
start_helper "$output/clipboard-long.log" "$clipboard_helper" "$sandbox/long.txt" text/plain
wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard-long.log"
click_at "${first_text_place[@]}"
xdotool key ctrl+a Delete ctrl+v
settle
xdotool key ctrl+Home
settle
screenshot 09-long-text-pasted
stop_helper
wait_until "the figure is not drawn after the long text was pasted" figure_drawn
quit_program
[ "$(figure_count)" = 1 ] || fail "after reopening the store holds $(figure_count) figures"
paragraph_text_holds "ParagraphItem" || fail "reopening removed the figure's placeholder"
echo "PASSED"
