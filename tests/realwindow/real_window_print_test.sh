#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through the PDF commands: a new document,
# File > Print Page to PDF... (Ctrl+P), File > Print Document to PDF... (Shift+Ctrl+P) and
# File > Export > As PDF...; checks each PDF's pages and text with poppler's tools, turns the whole
# document's PDF into PNG pages for a look, and checks that every PDF was handed to the viewer. Last, with
# a second section added, the contents page printed with only the first section opened shows that
# section's chapter and not the second's, while the printed document opens every level.
#   real_window_print_test.sh <quirewright binary> <folder for screenshots, PDFs and logs>
set -euo pipefail
step_timeout=30

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools pdfinfo pdftotext pdftoppm
begin_real_window_test "$@"
document_window="^Biology\\*?\$"

# The desktop's viewer stands in as the harness's stub opener, which notes what it was asked to open; it
# is there only after the first print, which finds no viewer and has to say where its PDF went.
install_stub_opener
rm "$sandbox/bin/xdg-open"

opened_count() {
  wc -l <"$opened"
}

has_opened() {
  [ "$(opened_count)" -ge "$1" ]
}

# The path of the n-th file handed to the viewer (a file URL, percent-encoded, or a path).
opened_file() {
  local url
  url=$(sed -n "${1}p" "$opened" | sed 's|^file://||')
  printf '%b' "${url//%/\\x}"
}

page_count() {
  pdfinfo "$1" | awk '/^Pages:/ { print $2 }'
}

# Answers the question for the scale to print at with its default, 1.
accept_print_question() {
  wait_for_window "$1" >/dev/null
  xdotool key Return
}

launch_program

echo "== A new document"
window=$(create_document "Biology")
screenshot 01-new-document

echo "== Without a PDF viewer the user is told where the printed page is"
xdotool key ctrl+p
accept_print_question "Page Printing Context"
wait_for_window "Printed PDF" >/dev/null
screenshot 01b-no-viewer-alert
xdotool key Return
temporary_pdfs() {
  find "$XDG_DATA_HOME" -path '*/WorkingCopies/temporary/*.pdf' | wc -l
}
[ "$(temporary_pdfs)" -ge 1 ] || fail "the PDF no viewer took was not written"
[ "$(opened_count)" -eq 0 ] || fail "a viewer was asked to open the PDF"
install_stub_opener

echo "== Print Page to PDF... prints the page the window shows"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+p
accept_print_question "Page Printing Context"
wait_until "the printed page was not opened in the viewer" has_opened 1
page_pdf=$(opened_file 1)
[ -f "$page_pdf" ] || fail "the printed page is not at $page_pdf"
[[ "$page_pdf" == "$XDG_DATA_HOME"/*/WorkingCopies/temporary/* ]] || fail "the printed page is not in the temporary folder: $page_pdf"
[ "$(page_count "$page_pdf")" -eq 1 ] || fail "the printed page has $(page_count "$page_pdf") pages"
cp "$page_pdf" "$output/page.pdf"

echo "== Print Document to PDF... prints the contents, the section, the chapter and the page"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+shift+p
accept_print_question "Document Printing Context"
wait_until "the printed document was not opened in the viewer" has_opened 2
document_pdf=$(opened_file 2)
[ "$(page_count "$document_pdf")" -eq 4 ] || fail "the printed document has $(page_count "$document_pdf") pages"
pdftotext -f 1 -l 1 "$document_pdf" - | grep -q "Table of Contents" || fail "the first page is not the table of contents"
pdftotext -f 4 -l 4 "$document_pdf" - | grep -q "Content" || fail "the last page lacks the paragraph's text"
# Every page header shows the same last page number, the run's.
last_numbers=$(pdftotext "$document_pdf" - | grep -oE '^[0-9]+ \([0-9]+\)' | sed -E 's/.*\(([0-9]+)\)/\1/' | sort -u)
[ -n "$last_numbers" ] || fail "no page header shows its numbers"
[ "$(echo "$last_numbers" | wc -l)" -eq 1 ] || fail "the headers show different last page numbers: $last_numbers"
cp "$document_pdf" "$output/document.pdf"
pdftoppm -r 60 -png "$document_pdf" "$output/document-page"

echo "== Export > As PDF... writes the file chosen in the panel"
xdotool windowfocus --sync "$window" 2>/dev/null || true
# File opens on "New..."; "Export" is the eighth item (New, Open, Open Recent, Close, Save, Duplicate,
# Move To, Export), and "As PDF..." the first of its submenu.
xdotool key alt+f
settle
xdotool key --delay 100 Down Down Down Down Down Down Down Right
settle
screenshot 02-export-menu
xdotool key Return
wait_for_window "Export Document as PDF" >/dev/null
xdotool key ctrl+a
xdotool type --delay 10 "$documents/Biology notes.pdf"
xdotool key Return
accept_print_question "Document Printing Context"
wait_until "the exported PDF was not opened in the viewer" has_opened 3
[ "$(opened_file 3)" = "$documents/Biology notes.pdf" ] || fail "the viewer got $(opened_file 3)"
[ "$(page_count "$documents/Biology notes.pdf")" -eq 4 ] || fail "the exported PDF has the wrong number of pages"
screenshot 03-after-export

echo "== Print Page to PDF... of the contents prints the levels the window shows open, and no others"
xdotool windowfocus --sync "$window" 2>/dev/null || true
# Document > New Section, the menu's first item, adds a second section with a chapter of its own.
xdotool key alt+d
settle
xdotool key Return
settle
xdotool key ctrl+shift+t
expect_shown "Table of Contents"
settle
# Section 1's open arrow: its chapter's line shows below it, and section 2 stays closed.
click_at 242 118
screenshot 04-contents-first-section-open
printed_chapter_lines() {
  pdftotext "$1" - | grep -c "^Chapter 1 - " || true
}
xdotool key ctrl+p
accept_print_question "Page Printing Context"
wait_until "the printed contents page was not opened in the viewer" has_opened 4
cp "$(opened_file 4)" "$output/contents.pdf"
pdftotext "$output/contents.pdf" - | grep -q "^Section 2 - " || fail "the printed contents lack the second section"
[ "$(printed_chapter_lines "$output/contents.pdf")" -eq 1 ] ||
  fail "the printed contents show $(printed_chapter_lines "$output/contents.pdf") chapter lines, not the opened section's one"
# Print Document prints every level open.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+shift+p
accept_print_question "Document Printing Context"
wait_until "the printed document was not opened in the viewer" has_opened 5
pdftotext -f 1 -l 1 "$(opened_file 5)" "$output/document-contents.txt"
[ "$(grep -c "^Chapter 1 - " "$output/document-contents.txt" || true)" -eq 2 ] ||
  fail "the printed document's contents do not show both sections' chapters: $(cat "$output/document-contents.txt")"

echo "== Quit"
xdotool windowfocus --sync "$window" 2>/dev/null || true
quit_program

echo "The real-window print test passed."
