#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through the PDF commands: a new document,
# File > Print Page to PDF... (Ctrl+P), File > Print Document to PDF... (Shift+Ctrl+P) and
# File > Export > As PDF...; checks each PDF's pages and text with poppler's tools, turns the whole
# document's PDF into PNG pages for a look, and checks that every PDF was handed to the viewer.
#   real_window_print_test.sh <quirewright binary> <folder for screenshots, PDFs and logs>
set -euo pipefail

binary=${1:?Usage: real_window_print_test.sh <quirewright binary> <output folder>}
output=${2:?Usage: real_window_print_test.sh <quirewright binary> <output folder>}
step_timeout=30

for tool in Xvfb xdotool xwd pdfinfo pdftotext pdftoppm; do
  command -v "$tool" >/dev/null || { echo "The real-window print test needs $tool (scripts/install-deps.sh installs it)." >&2; exit 1; }
done

rm -rf "$output"
mkdir -p "$output"
sandbox=$(mktemp -d)
documents="$sandbox/documents"
mkdir -p "$documents" "$sandbox/home" "$sandbox/runtime" "$sandbox/bin"
chmod 700 "$sandbox/runtime"

export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/home/.config" XDG_DATA_HOME="$sandbox/home/.local/share"
export XDG_CACHE_HOME="$sandbox/home/.cache" XDG_RUNTIME_DIR="$sandbox/runtime"
unset QT_QPA_PLATFORM

# The desktop's viewer stands in as a script that notes what it was asked to open.
opened="$sandbox/opened.txt"
: >"$opened"
cat >"$sandbox/bin/xdg-open" <<SCRIPT
#!/bin/sh
echo "\$1" >>"$opened"
SCRIPT
chmod +x "$sandbox/bin/xdg-open"
export PATH="$sandbox/bin:$PATH"

xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$sandbox"
}
trap cleanup EXIT

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x900x24 -nolisten tcp >"$output/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t "$step_timeout" -u "$display_fd" display_number
export DISPLAY=":$display_number"

screenshot() {
  xwd -root -silent >"$output/$1.xwd" 2>/dev/null || true
}

fail() {
  echo "FAILED: $*" >&2
  screenshot failure
  echo "Windows on screen:" >&2
  xdotool search --onlyvisible --name "" getwindowname %@ 2>/dev/null >&2 || true
  echo "Program output:" >&2
  tail -n 40 "$output/quirewright.log" >&2 || true
  exit 1
}

wait_for_window() {
  local title=$1 window=""
  local deadline=$((SECONDS + step_timeout))
  while [ $SECONDS -lt $deadline ]; do
    window=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
      xdotool windowfocus --sync "$window" 2>/dev/null || true
      echo "$window"
      return 0
    fi
    sleep 0.2
  done
  fail "no window titled \"$title\" appeared within $step_timeout s"
}

wait_until() {
  local description=$1
  shift
  local deadline=$((SECONDS + step_timeout))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$description"
    sleep 0.2
  done
}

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

"$binary" >"$output/quirewright.log" 2>&1 &
app_pid=$!

echo "== A new document"
wait_for_window "Quirewright" >/dev/null
xdotool key ctrl+n
wait_for_window "Create a new document" >/dev/null
xdotool type --delay 10 "$documents/Biology"
xdotool key Return
window=$(wait_for_window "Biology")
screenshot 01-new-document

echo "== Print Page to PDF... prints the page the window shows"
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
cp "$document_pdf" "$output/document.pdf"
pdftoppm -r 60 -png "$document_pdf" "$output/document-page"

echo "== Export > As PDF... writes the file chosen in the panel"
xdotool windowfocus --sync "$window" 2>/dev/null || true
# File opens on "New..."; "Export" is the eighth item (New, Open, Open Recent, Close, Save, Duplicate,
# Move To, Export), and "As PDF..." the first of its submenu.
xdotool key alt+f
sleep 0.5
xdotool key --delay 100 Down Down Down Down Down Down Down Right
sleep 0.5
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

echo "== Quit"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key ctrl+q
wait_until "the program did not quit" bash -c "! kill -0 $app_pid 2>/dev/null"
wait "$app_pid" || fail "the program exited with status $?"
app_pid=""

echo "The real-window print test passed."
