#!/usr/bin/env bash
# Drives the real Quirewright binary in a real X server (Xvfb) the way a user does, with xdotool: opens
# the application preferences with Ctrl+, , picks another date format on the Miscellaneous tab with the
# keyboard and quits with the window still open; then starts the program again and checks that the
# preference came back, in the settings file and in the window: one step down the date list from the
# stored format must give the format after it, which is written when the tab is left. Then a document's
# page is shown and the appearance is switched to dark on the same tab: the page header's "TOC" link must
# then read on the dark page (WCAG contrast of at least 4.5:1), as the screen shows it. Last, on a page of
# a new document whose paragraph has a side note, the document preferences' Text Line Color is set to
# blue, and the wheel turned over the Paragraph tab's style sample leaves it as it was: once that window
# closes, the ruled lines of the paragraph and of its note show blue on the page that stayed open, without
# it being shown again. Then, over a document with an unsaved title: Ctrl+W in the application preferences
# closes them alone, and Ctrl+Q there quits the program, which writes the title as a quit from the document
# window does, and the process ends.
#   real_window_preferences_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools
begin_real_window_test "$@"
settings_file="$XDG_CONFIG_HOME/Quirewright/Quirewright.conf"

failure_details() {
  echo "Settings file:"
  cat "$settings_file" 2>/dev/null || echo "(none)"
}

# The application date format as the settings file holds it.
stored_date_format() {
  sed -n 's/^dateFormat=//p' "$settings_file" 2>/dev/null
}

date_format_is() {
  [ "$(stored_date_format)" = "$1" ]
}

start_program() {
  launch_program
  wait_for_window "Quirewright" >/dev/null
}

quit_from_start_window() {
  wait_for_window "Quirewright" >/dev/null
  quit_program
}

# Opens the application preferences with Ctrl+, and moves from the Fonts tab to the Miscellaneous tab
# and into its date list. The tab bar has the keyboard focus when the window opens.
open_date_list() {
  xdotool key ctrl+comma
  wait_for_window "Application Preferences" >/dev/null
  settle
  screenshot "$1-fonts"
  xdotool key Right Right Right
  settle
  xdotool key Tab
  settle
}

echo "== Ctrl+, opens the application preferences; a date format is picked and the program quits"
start_program
open_date_list 01
xdotool key Down
screenshot 01-date-format-picked
date_format_is "" || fail "the date format was written before the preferences were left"
quit_from_start_window
date_format_is "d.M.yy" || fail "quitting with the preferences open did not keep the date format picked (d.M.yy)"

echo "== After a restart the preferences show the stored format"
start_program
open_date_list 02
xdotool key Down
screenshot 02-next-date-format
# Leaving the tab writes the format at once: the one after the stored d.M.yy in the list.
xdotool key shift+Tab Left
wait_until "the window did not start from the stored date format d.M.yy (the settings hold $(stored_date_format))" \
  date_format_is "dd.MM.yyyy"
screenshot 03-tab-left
quit_from_start_window
date_format_is "dd.MM.yyyy" || fail "the date format changed after the restart"

# The most contrasting link-blue pixel of the page header's band against the band's most common colour
# (the page background), from the screen: "contrast background link", or nothing without a blue pixel.
header_link_contrast() {
  screen_pixels rgb 700x30+200+35 | python3 -c '
import collections, sys
pixels = sys.stdin.buffer.read()
colours = [tuple(pixels[i:i + 3]) for i in range(0, len(pixels) - 2, 3)]
background = collections.Counter(colours).most_common(1)[0][0]
def luminance(colour):
    def channel(value):
        value /= 255
        return value / 12.92 if value <= 0.03928 else ((value + 0.055) / 1.055) ** 2.4
    red, green, blue = (channel(value) for value in colour)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue
def contrast(first, second):
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)
blues = [colour for colour in colours if colour[2] - colour[0] > 60]
if blues:
    link = max(blues, key=lambda colour: contrast(colour, background))
    print("%.2f #%02x%02x%02x #%02x%02x%02x" % ((contrast(link, background),) + background + link))
'
}

header_link_reads_on_dark_page() {
  local measured
  measured=$(header_link_contrast)
  [ -n "$measured" ] || return 1
  set -- $measured
  python3 -c "import sys; sys.exit(0 if float('$1') >= 4.5 and sum(int('$2'[i:i + 2], 16) for i in (1, 3, 5)) < 3 * 80 else 1)"
}

echo "== A document's page, then the dark appearance chosen: the header's TOC link reads on the dark page"
start_program
create_document "Dark" >/dev/null
for _ in 1 2 3; do
  xdotool key ctrl+Next
  settle
done
screenshot 04-page-light
xdotool key ctrl+comma
wait_for_window "Application Preferences" >/dev/null
settle
# The tab bar has the focus: to the Miscellaneous tab, past the date and time lists to the appearance,
# and its last choice, Dark.
xdotool key Right Right Right
settle
xdotool key Tab Tab Tab
settle
xdotool key End
wait_until "choosing Dark did not store colorScheme=2" grep -qx "colorScheme=2" "$settings_file"
close_window "$(wait_for_window "Application Preferences")"
wait_for_window "Dark" >/dev/null
wait_until "the header's TOC link does not read on the dark page (contrast, page, link: $(header_link_contrast))" \
  header_link_reads_on_dark_page
screenshot 05-page-dark
echo "Header link on the dark page (contrast, page, link): $(header_link_contrast)"
quit_program

# How many pixels of a ruled line's screen row, from x = LEFT to RIGHT, are reddish and how many bluish:
# "red blue". The lines are drawn at a low opacity, so they only lean towards their colour.
line_colours() {
  local width=$(($2 - $1))
  screen_pixels rgb "${width}x1+$1+$ruled_line_row" | python3 -c '
import sys
pixels = sys.stdin.buffer.read()
colours = [tuple(pixels[i:i + 3]) for i in range(0, len(pixels) - 2, 3)]
print(sum(1 for r, g, b in colours if r - b > 40), sum(1 for r, g, b in colours if b - r > 40))
'
}

# Whether most of the stretch from LEFT to RIGHT of the ruled line's row is drawn in COLOUR (red or blue).
ruled_line_is() {
  local red blue
  read -r red blue < <(line_colours "$2" "$3")
  case $1 in
  red) ((red > ($3 - $2) / 2 && blue == 0)) ;;
  blue) ((blue > ($3 - $2) / 2 && red == 0)) ;;
  esac
}

# The first ruled line of a new document's paragraph lies just under its first text line, the text's part
# left of the note's divider (at 735) and the note's part right of it.
ruled_line_row=148
text_line=(310 720)
note_line=(840 960)
document_window="^Lines\\*?\$"

echo "== Dark appearance, a page whose paragraph has a side note: the ruled lines are red"
start_program
create_document "Lines" >/dev/null
open_first_paragraph "$(visible_window "$document_window")"
add_side_column "${first_text_place[@]}"
click_at "${page_title_place[@]}"
screenshot 06-lines-red
wait_until "the text's ruled line is not red (red and blue pixels: $(line_colours "${text_line[@]}"))" \
  ruled_line_is red "${text_line[@]}"
wait_until "the note's ruled line is not red (red and blue pixels: $(line_colours "${note_line[@]}"))" \
  ruled_line_is red "${note_line[@]}"

echo "== Edit > Document Preferences..., Paragraph tab, Text Line Color: blue; the window closed"
# Document Preferences... is the last item of the Edit menu.
xdotool key alt+e
settle
xdotool key Up Return
preferences_window=$(wait_for_window "Lines Preferences")
settle
# The tab bar has the focus: to the Paragraph tab, then past the line spacing, the alignment and the two
# check boxes to the line colours, and from red to blue.
xdotool key Right
settle
xdotool key Tab Tab Tab Tab Tab
settle
xdotool key Right
settle
screenshot 07-blue-chosen

echo "== The wheel over the paragraph style sample, plain and with Ctrl, neither scrolls nor zooms it"
# Inside the sample, which fills 300 x 150 pixels from 131,300 of the window (centred on the screen, which
# it fills).
sample_region="280x130+140+310"
sample_before=$(screen_pixels gray "$sample_region" | md5sum)
xdotool mousemove --window "$preferences_window" 280 375 click --repeat 3 5 keydown ctrl click --repeat 3 5 keyup ctrl
settle
screenshot 08-sample-after-the-wheel
[ "$(screen_pixels gray "$sample_region" | md5sum)" = "$sample_before" ] ||
  fail "the wheel scrolled or zoomed the paragraph style sample"
close_window "$preferences_window"
wait_until "the document preferences did not close" window_gone "^Lines Preferences\$"
wait_until "closing the preferences did not mark the document edited" window_shown "^Lines\\*\$"
wait_until "the text's ruled line did not turn blue on the open page (red and blue pixels: $(line_colours "${text_line[@]}"))" \
  ruled_line_is blue "${text_line[@]}"
wait_until "the note's ruled line did not turn blue on the open page (red and blue pixels: $(line_colours "${note_line[@]}"))" \
  ruled_line_is blue "${note_line[@]}"
screenshot 09-lines-blue
focus_document
quit_program

echo "== Ctrl+, then Ctrl+W closes the application preferences alone; Ctrl+, then Ctrl+Q quits the program"
start_program
create_document "Quitting" >/dev/null
document_window="^Quitting\\*?\$"
turn_to_first_page
click_at "${page_title_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "Written at the quit"
xdotool key Return
wait_until "the typed title did not mark the document edited" window_shown "^Quitting\\*\$"
xdotool key ctrl+comma
wait_for_window "Application Preferences" >/dev/null
settle
xdotool key ctrl+w
wait_until "Ctrl+W did not close the application preferences" window_gone "^Application Preferences\$"
program_runs
window_shown "$document_window" || fail "Ctrl+W in the application preferences closed the document"
focus_document
xdotool key ctrl+comma
wait_for_window "Application Preferences" >/dev/null
settle
screenshot 10-preferences-before-quit
quit_program
[ "$(sqlite3 "$documents/Quitting.qwr/contents.qwrsq" "select count(*) from Page where title = 'Written at the quit'")" = 1 ] ||
  fail "Ctrl+Q from the application preferences did not write the document's unsaved page title"

echo "The preferences real-window test passed."
