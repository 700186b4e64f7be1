#!/usr/bin/env bash
# Drives the real Quirewright binary in a real X server (Xvfb) through its menus, as a user does with the
# keyboard: a chapter and a page added through the Document menu, then the chapter whose page holds a
# figure deleted and the deletion undone, saved, and the package opened again with the figure's file back
# in "Resources"; then, in a new document, Delete Section with the caret in the first section's paragraph
# asks about that section and deletes it, not the last one. The menus and the question are photographed as
# they open (each popup window by itself, as Xvfb has no compositor to put it on the screen's image).
#   real_window_menus_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop xwininfo sqlite3 python3
begin_real_window_test "$@"

package="$documents/Atlas.qwr"
store="$package/contents.qwrsq"
document_window="^Atlas\\*?\$"

failure_details() {
  echo "Shown: $(shown_object)"
  echo "Sections saved: $(section_titles)"
}

section_titles() {
  store_query 'select title from Section order by sectionSortNumber' | paste -sd'|'
}

# Opens a menu of the menu bar by its underlined letter and photographs its popup.
open_menu() {
  local letter=$1 name=$2 popup
  xdotool key "alt+$letter"
  settle
  popup=$(xwininfo -root -tree | awk '/"Quirewright": \("quirewright"/ && !/1000x800/ {print $1; exit}')
  [ -n "$popup" ] || fail "the menu $name did not open"
  xwd -id "$popup" -silent >"$output/menu-$name.xwd" 2>/dev/null || true
}

# Chooses the item of the open menu that lies `steps` enabled items below its first one.
choose_item() {
  local steps=$1 step
  for ((step = 0; step < steps; step++)); do
    xdotool key Down
  done
  xdotool key Return
  settle
}

# Clicks into the page title of a page view, which makes the page the focused one.
focus_page_title() {
  focus_document
  xdotool mousemove 318 84 click 1
  settle
}

launch_program

echo "== A new document, closed again, whose one paragraph then holds a figure with its file"
create_document "Atlas" >/dev/null
quit_program
python3 - "$package" <<'PYTHON'
import sqlite3, struct, sys, uuid, zlib
package = sys.argv[1]

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

# A 2 by 2 image in PNG form.
rows = b"".join(b"\x00" + b"\x20\x80\xc0" * 2 for _ in range(2))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
with open(package + "/Resources/photo.png", "wb") as image:
    image.write(png)

connection = sqlite3.connect(package + "/contents.qwrsq")
(paragraph,) = connection.execute("select qw_pk from Paragraph").fetchone()
(next_key,) = connection.execute("select value from qw_internal where key = 'nextKey'").fetchone()
connection.execute("insert into Figure (qw_pk, id, characterIndex, imageFileName, pixelWidth, pixelHeight, paragraph) "
                   "values (?, ?, 0, 'photo.png', 2, 2, ?)", (next_key, uuid.uuid4().bytes, paragraph))
connection.execute("update qw_internal set value = ? where key = 'nextKey'", (next_key + 1,))
connection.commit()
PYTHON

echo "== Document > New Chapter with the page's title in focus adds a chapter after the page's chapter"
launch_program "$package"
wait_for_window "Atlas" >/dev/null
xdotool key ctrl+Next ctrl+Next ctrl+Next
expect_shown "Page 1 - Title"
settle
focus_page_title
screenshot 01-page
open_menu d document
choose_item 1
expect_shown "Section 1 - Title"
screenshot 02-new-chapter

echo "== Document > New Page adds a page after the focused one; the window stays"
xdotool key alt+Left
expect_shown "Page 1 - Title"
settle
focus_page_title
open_menu d document-page-focused
choose_item 2
expect_shown "Page 1 - Title"
for menu in "e edit" "o format" "p paragraph" "v view"; do
  set -- $menu
  open_menu "$1" "$2"
  xdotool key Escape
  settle
done

echo "== Document > Delete Chapters deletes the chapter with the figure's page; Edit > Undo brings both back"
focus_page_title
open_menu d document-before-deletion
choose_item 4
expect_shown "Chapter [12] - Title"   # the number it had when the window moved there
screenshot 03-chapter-deleted
[ -f "$package/Resources/photo.png" ] && fail "the deleted figure's file stayed in Resources"
xdotool key ctrl+z
settle
screenshot 04-undone
xdotool key ctrl+s
settle
quit_program

[ "$(store_query 'select count(*) from Chapter') $(store_query 'select count(*) from Page')" = "2 3" ] ||
  fail "the store holds $(store_query 'select count(*) from Chapter') chapters and $(store_query 'select count(*) from Page') pages, not 2 and 3"
[ "$(store_query "select imageFileName from Figure")" = "photo.png" ] ||
  fail "the figure is not back with its file name: \"$(store_query 'select imageFileName from Figure')\""
[ -f "$package/Resources/photo.png" ] || fail "the figure's file is not back in Resources"
[ -z "$(ls -A "$package/DeletedResources")" ] || fail "DeletedResources still holds $(ls "$package/DeletedResources")"

echo "== Opened again, the document keeps the figure and its file"
launch_program "$package"
wait_for_window "Atlas" >/dev/null
settle
quit_program
[ -f "$package/Resources/photo.png" ] || fail "reopening lost the figure's file"
[ "$(store_query 'select count(*) from Figure')" = "1" ] || fail "reopening lost the figure"

echo "== Document > Delete Section with the caret in a paragraph's text asks about that paragraph's section, Alpha"
launch_program
window=$(create_document "Sections")
package="$documents/Sections.qwr"
store="$package/contents.qwrsq"
document_window="^Sections\\*?\$"
# The one section's title on the contents page, renamed in place; New Section then adds Section 2 after it.
click_at 385 119
xdotool key ctrl+a
xdotool type --delay 20 "Alpha"
xdotool key Return
settle
open_menu d document-new-section
choose_item 0
focus_document
xdotool key ctrl+s
sections_saved() {
  [ "$(section_titles)" = "$1" ]
}
wait_until "the saved sections are not Alpha and a new one after it" sections_saved "Alpha|Title"
open_first_paragraph "$window"
expect_shown "Page 1 - *"
click_at "${first_text_place[@]}"
screenshot 05-caret-in-alpha
# New Chapter and New Page are dimmed with only text in focus: Delete Section follows New Section.
open_menu d document-text-in-focus
choose_item 1
question_window() {
  xwininfo -root -tree | awk '/"Quirewright": \("quirewright"/ && !/1000x800/ {print $1; exit}'
}
question_shown() {
  [ -n "$(question_window)" ]
}
wait_until "Delete Section asked nothing" question_shown
settle
question=$(question_window)
xwd -id "$question" -silent >"$output/06-delete-section-question.xwd" 2>/dev/null || true
# Cancel is the default button; Tab moves to Delete Section.
xdotool windowfocus --sync "$question" 2>/dev/null || true
xdotool key Tab space
settle
focus_document
xdotool key ctrl+s
wait_until "the saved sections are not Section 2 alone" sections_saved "Title"
quit_program

for image in "$output"/*.xwd; do
  /usr/bin/convert "xwd:$image" "${image%.xwd}.png" 2>/dev/null && rm -f "$image" || true
done
echo "The real-window menus test passed."
