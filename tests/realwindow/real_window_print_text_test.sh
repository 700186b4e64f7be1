#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool: a page whose title and paragraph title are in
# right-to-left scripts and whose paragraph holds 4,096 words, printed with File > Print Page to PDF...
# (Ctrl+P). pdftotext reads the PDF back: every word is in its text once (the line at a page break is not
# there twice), and the titles read from the right end, as their fields show them.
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

echo "== A page with right-to-left titles and a paragraph of 4,096 words"
window=$(create_document "Scripts")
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
xdotool key ctrl+p
wait_for_window "Page Printing Context" >/dev/null
xdotool key Return
wait_until "the printed page was not opened in the viewer" bash -c "[ -s '$opened' ]"
pdf=$(sed -n 1p "$opened" | sed 's|^file://||')
pdf=$(printf '%b' "${pdf//%/\\x}")
cp "$pdf" "$output/page.pdf"
pages=$(pdfinfo "$output/page.pdf" | awk '/^Pages:/ { print $2 }')
[ "$pages" -ge 3 ] || fail "the paragraph did not run over page breaks: the PDF has $pages pages"
pdftotext "$output/page.pdf" "$output/page.txt"
for word in alpha beta gamma delta; do
  count=$(grep -o "\\b$word\\b" "$output/page.txt" | wc -l)
  [ "$count" -eq 1024 ] || fail "the PDF's text holds \"$word\" $count times, not 1024 (page.txt)"
done

echo "== The titles print from the right end, as the window shows them"
pdftotext -f 1 -l 1 -bbox "$output/page.pdf" "$output/page-words.html"
python3 - "$output/page-words.html" <<'PYTHON' || fail "the titles do not read from the right end (page-words.html)"
import re, sys
page = open(sys.argv[1], encoding="utf-8").read()
width = float(re.search(r'<page width="([\d.]+)"', page).group(1))
words = [(float(x_min), float(y_min), text) for x_min, y_min, text in
         re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>', page)]
def first(text):
    found = [word for word in words if word[2] == text]
    assert found, f"no word {text!r} on the first page"
    return found[0]
latin, number = first("Latin"), first("42")
# Right to left: "Latin" ends the title, at its left end; left to right it stood right of "42".
assert latin[0] < number[0], f"'Latin' at x {latin[0]} stands right of '42' at x {number[0]}"
# The page title stands at the right end of its field.
seven = first("7")
assert seven[0] > width / 2, f"the page title's '7' stands at x {seven[0]} of {width}, in the left half"
PYTHON

echo "== Quit"
xdotool windowfocus --sync "$window" 2>/dev/null || true
quit_program

echo "The real-window print text test passed."
