#!/usr/bin/env bash
# Drives the real Quirewright binary in a real X server (Xvfb) the way a user does, with xdotool: opens
# the application preferences with Ctrl+, , picks another date format on the Miscellaneous tab with the
# keyboard and quits with the window still open; then starts the program again and checks that the
# preference came back, in the settings file and in the window: one step down the date list from the
# stored format must give the format after it, which is written when the tab is left.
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
  screenshot "$1-fonts"
  xdotool key Right Right Right
  xdotool key Tab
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

echo "The preferences real-window test passed."
