#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool: a page whose title and paragraph title are in
# right-to-left scripts and whose paragraph holds 4,096 words, printed with File > Print Page to PDF...
# (Ctrl+P), and the table of contents with a section title that begins in Hebrew. pdftotext reads the PDFs
# back: every word is in the page's text once (the line at a page break is not there twice), the titles
# read from the right end, as their fields show them, and the contents' line reads left to right, as the
# window's line shows it.
#   real_window_print_text_test.sh <quirewright binary> <output folder>
set -euo pipefail
step_timeout=30

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools pdfinfo pdftotext python3
begin_real_window_test "$@"
install_stub_opener
launch_program

paragraph_title="כותרת עברית 42 עם Latin"
page_title="عنوان الصفحة 7 中文標題"
section_title="כותרת 96 Beta"
document_window="^Scripts\\*?\$"

opened_count() {
  wc -l <"$opened"
}

has_opened() {
  [ "$(opened_count)" -ge "$1" ]
}

# Prints the page shown with Ctrl+P and copies the n-th PDF handed to the viewer to the output folder.
print_shown_page() {
  local url
  xdotool key ctrl+p
  wait_for_window "Page Printing Context" >/dev/null
  xdotool key Return
  wait_until "PDF $1 was not opened in the viewer" has_opened "$1"
  url=$(sed -n "${1}p" "$opened" | sed 's|^file://||')
  cp "$(printf '%b' "${url//%/\\x}")" "$output/$2"
}

echo "== A section title in Hebrew; a page with right-to-left titles and a paragraph of 4,096 words"
window=$(create_document "Scripts")
# A new document shows its contents: the first section's title stands right of its number.
click_at 385 119
xdotool key ctrl+a
xdotool type --delay 20 "$section_title"
xdotool key Return
settle
open_first_paragraph "$window"
click_at "${page_title_place[@]}"
xdotool key ctrl+a
xdotool type --delay 20 "$page_title"
click_at "${first_paragraph_title_place[@]}"
xdotool key ctrl+a
xdotool type --delay 20 "$paragraph_title"
click_at "${first_text_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "alpha beta gamma delta "
# Each copy of the whole text pasted after it doubles it: 4 words, then 8, ... 4,096.
for _ in $(seq 10); do
  xdotool key ctrl+a ctrl+c ctrl+End ctrl+v
  settle
done
click_at "${page_title_place[@]}"
screenshot 01-page

echo "== Print Page to PDF... holds each word once"
print_shown_page 1 page.pdf
pages=$(pdfinfo "$output/page.pdf" | awk '/^Pages:/ { print $2 }')
[ "$pages" -ge 3 ] || fail "the paragraph did not run over page breaks: the PDF has $pages pages"
pdftotext "$output/page.pdf" "$output/page.txt"
for word in alpha beta gamma delta; do
  count=$(grep -o "\\b$word\\b" "$output/page.txt" | wc -l)
  [ "$count" -eq 1024 ] || fail "the PDF's text holds \"$word\" $count times, not 1024 (page.txt)"
done

# The left ends of the words pdftotext reads on a PDF's first page, one "word x" a line.
word_places() {
  pdftotext -f 1 -l 1 -bbox "$1" - |
    sed -nE 's|.*<word xMin="([0-9.]+)"[^>]*>([^<]*)</word>.*|\2 \1|p'
}

# The left end of a word, the first time it stands on the page.
left_end() {
  awk -v word="$2" '$1 == word { print $2; exit }' "$1"
}

# Whether the number $1 is smaller than $2.
stands_left_of() {
  awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'
}

echo "== The titles print from the right end, as the window shows them"
word_places "$output/page.pdf" >"$output/page-words.txt"
latin=$(left_end "$output/page-words.txt" Latin)
forty_two=$(left_end "$output/page-words.txt" 42)
seven=$(left_end "$output/page-words.txt" 7)
width=$(pdfinfo "$output/page.pdf" | awk '/^Page size:/ { print $3 }')
# Right to left, "Latin" ends the paragraph title at its left end; left to right it stood right of "42".
stands_left_of "$latin" "$forty_two" || fail "\"Latin\" at x $latin stands right of \"42\" at x $forty_two (page-words.txt)"
# The page title stands at the right end of its field.
stands_left_of "$((${width%.*} / 2))" "$seven" || fail "the page title's \"7\" stands at x $seven of $width, in the left half"

echo "== The contents print the section's line in the order the window shows it"
focus_document
xdotool key ctrl+shift+t
expect_shown "Table of Contents"
settle
screenshot 02-contents
print_shown_page 2 contents.pdf
word_places "$output/contents.pdf" >"$output/contents-words.txt"
beta=$(left_end "$output/contents-words.txt" Beta)
ninety_six=$(left_end "$output/contents-words.txt" 96)
# Left to right, as the window's line draws it: "Beta" ends the line, right of "96".
stands_left_of "$ninety_six" "$beta" || fail "\"Beta\" at x $beta stands left of \"96\" at x $ninety_six (contents-words.txt)"

echo "== Quit"
xdotool windowfocus --sync "$window" 2>/dev/null || true
quit_program

echo "The real-window print text test passed."
