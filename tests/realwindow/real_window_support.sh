# Shared harness of the real-window tests, sourced by each of them (bash, set -euo pipefail):
#   require_tools [tool...]          stops unless Xvfb, xdotool, xwd and the named tools are installed
#   begin_real_window_test "$@"      reads <quirewright binary> <output folder>, empties the output folder,
#                                    gives the program a sandboxed HOME and XDG folders ($sandbox,
#                                    $documents, $working_copies), removes them on exit and starts Xvfb
#   launch_program [argument...]     starts the binary in the background ($app_pid), its output in the log
#   quit_program                     Ctrl+Q, then checks that the program ended with status 0
#   screenshot, fail, wait_for_window, wait_until, choose_in_panel, is_sqlite_store, no_working_copies_left
#   settle                           waits until the program (with the X server and any helper) has handled
#                                    the input sent to it and gone idle: its main thread waits for events
#                                    and hardly any processor time was used for a while
#   store_query SQL                  reads the store $store (the script sets it) as it lies on disk
#   folder_state FOLDER              each folder and file in FOLDER, a file with its bytes' digest: what
#                                    "untouched" compares
#   document_folders_details         the documents and working copies with the entries of their resource
#                                    folders, each followed by its kind (f a file, l a link, d a folder), for a
#                                    script's failure_details
#   rows_holding TABLE TEXT [STORE]  how many rows of TABLE hold TEXT in their stored rich text ($store unless given)
#   click_at X Y [BUTTON]            a click at a place of the screen (button 1 unless given), then settle
#   screen_pixels FORMAT REGION [FILE] a region's raw pixels ("gray" or "rgb", 8 bits), from the screen or
#                                    from an xwd screenshot; the screen is $screen_width x $screen_height
#   leader_rows LEFT RIGHT MIN MAX   the screen rows of dotted leaders, from a screenshot
#   drag_on_screen X0 Y0 X1 Y1       a mouse drag in ten steps, as a hand makes it, then settle
#   drag_file_to X Y                 a drag from the drag helper's window (drag_helper_place) to X Y, resting
#                                    there until the program has answered it
#   cell_place R C                   where row R (1 = first data row), column C (1 = first data column) of a
#                                    new table in a new document's first paragraph stands on the screen
#   cells_holding TEXT               how many table cells of $store hold exactly TEXT
#   table_failure_details            the non-empty cell texts of $store, for a table script's failure_details
#   program_runs                     fails unless the program is still running
#   alert_window, alert_shown        the id of the program's alert shown (a dialog window), or nothing;
#                                    whether one is shown (needs xprop)
#   open_menu_window                 the id of the program's open menu, or nothing
#   open_menu_with_mouse KEY NAME    opens a menu of the menu bar with a click; prints its geometry
#   menu_entry_y ENTRY SEPARATORS ENTRIES SEPARATORS_IN_ALL  the screen row of that menu's entry
#   close_window WINDOW              asks the window to close as its title bar's close button does
#                                    (WM_DELETE_WINDOW; Xvfb runs no window manager to send it)
#   create_document NAME             File > New for $documents/NAME; prints the id of its window
#   open_first_paragraph WINDOW      turns to the page of a new document's one paragraph and opens it
#   add_side_column X Y              gives the paragraph whose text lies at X Y a side column (its text's menu)
#   first_paragraph_title_place, first_text_place, first_note_text_place, page_title_place
#                                    places on a new document's page (see open_first_paragraph)
#   write_png FILE WIDTH HEIGHT R G B  a PNG of one colour, written without any image library
#   write_pdf FILE PAGES             a PDF of PAGES pages of 300 x 200 points, each an orange band above the
#                                    line "Handout page N" in Helvetica, written without any PDF library
#   start_helper LOG PROGRAM [arg...] starts another program beside the test (a clipboard owner, a drag
#                                    source), its output in LOG; stop_helper ends it, and so does the test's end
#   shown_object, shows PATTERN, expect_shown PATTERN
#                                    the page the document window shows, named in its icon text
#                                    (_NET_WM_ICON_NAME, which Qt sets); the script sets $document_window,
#                                    the window's title as an xdotool pattern ("^Biology\$")
# Each step waits for a condition (a window, a store row, a process's end, a file) until a deadline; a
# step that times out fails the test, printing what it waited for and the path of a screenshot. A script
# may set step_timeout (seconds on a quiet machine, 20 unless set) and define failure_details, which fail()
# calls to print what else helps to understand a failure.
#
# Every wait looks again after a short pause (pause_between_looks), never after a fixed sleep.
#
# A deadline is step_timeout times the machine's slowness: the load average per processor this test may
# use (at least 1), three times that for a sanitizer build (QW_SANITIZED=1, which CTest sets, or found in
# the binary), at most 10 times the quiet machine's. A busy machine makes the test slower, not failed.

: "${step_timeout:=20}"
# The X server's one screen, as an ImageMagick geometry: a script may set screen_width and screen_height
# before it sources this file. Otherwise the screen is as large as a new document window, which is centred on
# it and so fills it, the window's places being the screen's.
: "${screen_width:=1000}"
: "${screen_height:=800}"
screen_geometry="${screen_width}x${screen_height}+0+0"

# The processors this test may use, counted once.
processors=$(nproc)

# The system's Python, not a version manager's shim found first on the PATH: a call then starts one
# process instead of several, which the scripts' waits feel on a loaded machine.
python3() {
  /usr/bin/python3 "$@"
}

# Sets step_seconds, the seconds a step may take now: step_timeout on a quiet machine, more on a busy or
# sanitized one. It starts no process: on a loaded machine starting one takes longer than a look.
measure_step_seconds() {
  local load factor
  read -r load _ </proc/loadavg
  # The load average has two decimals: in hundredths, divided by the processors and rounded up.
  load=${load/./}
  factor=$(((10#$load + processors * 100 - 1) / (processors * 100)))
  ((factor >= 1)) || factor=1
  [ "${QW_SANITIZED:-0}" = 1 ] && factor=$((factor * 3))
  ((factor <= 10)) || factor=10
  step_seconds=$((step_timeout * factor))
}

step_deadline() {
  measure_step_seconds
  echo "$step_seconds"
}

# A pipe that is never written: a read from it with a timeout pauses without starting a process, which on a
# loaded machine costs as much as the pause itself.
exec {pause_fd}<> <(:)

# Pauses between two looks of a wait for SECONDS (0.1 unless given).
pause_between_looks() {
  read -r -t "${1:-0.1}" -u "$pause_fd" || true
}

require_tools() {
  local tool
  for tool in Xvfb xdotool xwd "$@"; do
    command -v "$tool" >/dev/null ||
      { echo "The real-window test needs $tool (scripts/install-deps.sh installs it)." >&2; exit 1; }
  done
}

begin_real_window_test() {
  binary=${1:?Usage: ${0##*/} <quirewright binary> <output folder>}
  output=${2:?Usage: ${0##*/} <quirewright binary> <output folder>}
  screen_pixels_tool=${QW_SCREEN_PIXELS:-$(dirname "$binary")/../../tests/realwindow/qw_screen_pixels}
  if [ -z "${QW_SANITIZED:-}" ]; then
    QW_SANITIZED=0
    LC_ALL=C grep -q -m 1 -a __asan_init "$binary" && QW_SANITIZED=1
  fi
  rm -rf "$output"
  mkdir -p "$output"
  sandbox=$(mktemp -d)
  documents="$sandbox/documents"
  mkdir -p "$documents" "$sandbox/home" "$sandbox/runtime"
  chmod 700 "$sandbox/runtime"

  # The program gets a home of its own: settings, recent documents and working copies stay in the sandbox.
  export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/home/.config" XDG_DATA_HOME="$sandbox/home/.local/share"
  export XDG_CACHE_HOME="$sandbox/home/.cache" XDG_RUNTIME_DIR="$sandbox/runtime"
  unset QT_QPA_PLATFORM
  # Working copies live in the data folder that Qt names after the organization and the application.
  working_copies="$XDG_DATA_HOME/Quirewright/Quirewright/WorkingCopies"

  xvfb_pid=""
  app_pid=""
  trap end_real_window_test EXIT
  start_x_server
}

create_document() {
  wait_for_window "Quirewright" >/dev/null
  xdotool key ctrl+n
  choose_in_panel "Create a new document" "$documents/$1"
  wait_for_window "$1"
}

# A new document shows its table of contents; its one page is three pages on, and the paragraph's open
# arrow stands before its title, the first line below the page's title.
open_first_paragraph() {
  for _ in 1 2 3; do
    xdotool key ctrl+Next
    settle
  done
  xdotool mousemove --window "$1" 242 118 click 1
  settle
}

# The document window fills the 1000 x 800 points at the top left of the screen and its page area starts
# right of the side pane (200 points). On a new document's page: the first paragraph's title line at 118,
# its text one line below, its side note right of the text; the page's title field above them, where a
# click takes the focus (and its caret) out of the paragraph.
first_paragraph_title_place=(280 118)
first_paragraph_arrow_place=(242 118)
first_text_place=(300 144)
first_note_text_place=(800 144)
page_title_place=(300 84)

# A drag helper's window (qw_drag_file FILE X Y, 200 x 100 pixels) stands over the empty lower end of the
# side pane, the screen holding nothing beside the document window; a drag starts at its grip.
drag_helper_place=(0 650)
drag_helper_grip=(100 700)

# A drag from the helper's window to X Y that rests over the target until the program has answered the
# drag's position (a slow build answers late, and a drop before the answer is refused).
drag_file_to() {
  local x=$1 y=$2 step
  press_and_move "${drag_helper_grip[@]}" "$x" "$y"
  for step in 1 2 3 4 5; do
    xdotool mousemove $((x + step)) "$y"
    settle
  done
  xdotool mouseup 1
}

click_at() {
  xdotool mousemove "$1" "$2" click "${3:-1}"
  settle
}

# "Show Side Column" is the first item of the menu a paragraph's text opens on a right click.
add_side_column() {
  click_at "$1" "$2" 3
  click_at $(($1 + 30)) $(($2 + 12))
}

write_png() {
  python3 - "$@" <<'PYTHON'
import struct, sys, zlib
path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rows = b"".join(b"\x00" + bytes(int(value) for value in sys.argv[4:7]) * width for _ in range(height))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
with open(path, "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PYTHON
}

write_pdf() {
  python3 - "$@" <<'PYTHON'
import sys
path, pages = sys.argv[1], int(sys.argv[2])
# Objects 1 to 3: catalog, page tree, font; then per page its page object and its content stream.
page_objects = [4 + 2 * index for index in range(pages)]
objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
           b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % number for number in page_objects), pages),
           b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"]
for index in range(pages):
    objects.append(b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 3 0 R >> >> "
                   b"/Contents %d 0 R >>" % (page_objects[index] + 1))
    stream = b"1 0.5 0 rg 0 150 300 50 re f 0 0 0 rg BT /F1 18 Tf 20 90 Td (Handout page %d) Tj ET" % (index + 1)
    objects.append(b"<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream))
out = bytearray(b"%PDF-1.4\n")
offsets = []
for number, body in enumerate(objects, 1):
    offsets.append(len(out))
    out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
xref = len(out)
out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
out += b"".join(b"%010d 00000 n \n" % offset for offset in offsets)
out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
with open(path, "wb") as file:
    file.write(out)
PYTHON
}

# The desktop's opener (xdg-open) stands in as a script that writes each address it is asked to open
# into $opened, one a line. The program finds it through the PATH it was started with: a test that starts
# without an opener installs it before launching the program and removes "$sandbox/bin/xdg-open", then
# installs it again when the opener is to be there.
install_stub_opener() {
  mkdir -p "$sandbox/bin"
  opened="$sandbox/opened.txt"
  : >"$opened"
  cat >"$sandbox/bin/xdg-open" <<SCRIPT
#!/bin/sh
echo "\$1" >>"$opened"
SCRIPT
  chmod +x "$sandbox/bin/xdg-open"
  case ":$PATH:" in
    *":$sandbox/bin:"*) ;;
    *) export PATH="$sandbox/bin:$PATH" ;;
  esac
}

helper_pid=""
start_helper() {
  local log=$1
  shift
  # Emptied here, not by the helper's own redirection: that runs in the background, and a wait on the log
  # could still read an earlier helper's lines ("ready") before it.
  : >"$log"
  "$@" >>"$log" 2>&1 &
  helper_pid=$!
}

stop_helper() {
  [ -n "$helper_pid" ] && kill "$helper_pid" 2>/dev/null || true
  helper_pid=""
}

# The clipboard helper ($clipboard_helper) offers a picture as another program would, until stop_helper: the
# picture is written as write_png FILE WIDTH HEIGHT RED GREEN BLUE writes it.
offer_picture_on_clipboard() {
  write_png "$@"
  start_helper "$output/clipboard.log" "$clipboard_helper" "$1"
  wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard.log"
}

# Turns a document's window to its first page with Ctrl+Page Down: it may show its contents, up to three
# pages before it, or that page already.
turn_to_first_page() {
  local step
  for step in 1 2 3; do
    shows "Page 1 - Title" && break
    xdotool key ctrl+Next
    settle
  done
  expect_shown "Page 1 - Title"
}

# Ctrl+V at the end of the first paragraph's text in WINDOW.
paste_at_text_end() {
  xdotool mousemove --window "$1" 320 147 click 1
  settle
  xdotool key End ctrl+v
  settle
}

# Ends process PID (a child of this script) and waits until it has gone, ending it by force after a step's
# deadline.
end_process() {
  local deadline
  [ -n "$1" ] && kill "$1" 2>/dev/null || return 0
  deadline=$((SECONDS + $(step_deadline)))
  while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
    pause_between_looks
  done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# The X server has gone before the script ends and lets go of its display's lock: an Xvfb still ending
# removed the socket file of the next test's server on the same display, whose program then could not
# connect ("could not connect to display").
end_real_window_test() {
  stop_helper
  end_process "$app_pid"
  end_process "$xvfb_pid"
  rm -rf "$sandbox"
}

# Whether process PID has the socket of display NUMBER open, the one /tmp/.X11-unix/XNUMBER names.
holds_display_socket() {
  local inode
  inode=$(awk -v path="/tmp/.X11-unix/X$2" '$8 == path {print $7; exit}' /proc/net/unix)
  [ -n "$inode" ] && ls -l "/proc/$1/fd" 2>/dev/null | grep -q "socket:\[$inode\]"
}

# Each test runs its own X server on a display no other test of any checkout on this machine uses: it
# holds a lock naming the display for as long as it runs. Letting Xvfb pick a free display itself is not
# enough: two servers starting at the same moment can pick one display, and the one that gives up removes
# the other's socket file, so a program started later in the surviving server's test cannot connect.
# Displays from 200 on stay clear of the ones xvfb-run and Xvfb's own search hand out first.
display_lock_fd=""
start_x_server() {
  local number
  for number in $(seq 200 399); do
    exec {display_lock_fd}>"/tmp/.quirewright-display-$number.lock"
    if flock -n "$display_lock_fd" && start_x_server_on "$number"; then
      return 0
    fi
    exec {display_lock_fd}>&-
  done
  echo "FAILED: no X server could be started (see $output/xvfb.log)." >&2
  exit 1
}

# Starts Xvfb on display NUMBER and waits until it answers there; fails if another server holds it.
# Without -noreset the server resets itself whenever its last client leaves (the readiness check below, a
# program that quit before the test starts it again) and drops a client that connects during the reset:
# the program then ends at its start with "could not connect to display".
start_x_server_on() {
  local deadline
  Xvfb ":$1" -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp -noreset >>"$output/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$1"
  deadline=$((SECONDS + $(step_deadline)))
  while kill -0 "$xvfb_pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
    if holds_display_socket "$xvfb_pid" "$1" && xdotool getdisplaygeometry >/dev/null 2>&1; then
      return 0
    fi
    pause_between_looks
  done
  end_process "$xvfb_pid"
  xvfb_pid=""
  return 1
}

screenshot() {
  xwd -root -silent >"$output/$1.xwd" 2>/dev/null || true
}

# One line of /proc/PID/stat read into the process's state and its processor time (clock ticks).
read_process_stat() {
  local line fields
  read -r line <"$1" 2>/dev/null || return 1
  # The command name, in parentheses, may hold spaces; the fields after it do not.
  read -r -a fields <<<"${line##*) }"
  process_state=${fields[0]}
  process_ticks=$((fields[11] + fields[12]))
}

# The system calls a program's main thread makes when it has nothing to do: Qt's event loop waits in
# poll or ppoll (x86_64 numbers 7 and 271) on several descriptors (the X connection, its wake-up event and
# more); Xlib/xcb waiting for one reply polls its one connection instead.
event_wait_calls=" 7 271 "

# Whether the main thread of process PID is asleep; for the program (IN_EVENT_LOOP 1) also, where its
# system call can be read, that it sleeps in its event loop's poll, not in a reply wait, a lock or a file
# read in the middle of its work.
waits_for_events() {
  local pid=$1 in_event_loop=$2 call
  read_process_stat "/proc/$pid/task/$pid/stat" || return 0
  case $process_state in
    S) ;;
    Z | X) return 0 ;; # it has ended and waits to be reaped
    *) return 1 ;;
  esac
  [ "$in_event_loop" = 1 ] || return 0
  read -r -a call <"/proc/$pid/task/$pid/syscall" 2>/dev/null || return 0
  [[ "$event_wait_calls" == *" ${call[0]} "* ]] && ((call[2] > 1))
}

# One look at the program, the X server and any helper, sets:
#   main_threads_wait  1 when each one's main thread waits for events (the program's in its event loop)
#   workers_runnable   1 when another thread of theirs is running, waiting to run or waiting for the disk
#   activity_ticks     the processor time they have used so far, in clock ticks
look_at_processes() {
  local pid task is_program
  main_threads_wait=1 workers_runnable=0 activity_ticks=0
  for pid in "$app_pid" "$xvfb_pid" "$helper_pid"; do
    [ -n "$pid" ] && [ -d "/proc/$pid" ] || continue
    read_process_stat "/proc/$pid/stat" && activity_ticks=$((activity_ticks + process_ticks))
    is_program=0
    [ "$pid" = "$app_pid" ] && is_program=1
    waits_for_events "$pid" $is_program || main_threads_wait=0
    for task in /proc/"$pid"/task/*/stat; do
      [ "$task" != "/proc/$pid/task/$pid/stat" ] || continue
      read_process_stat "$task" || continue
      case $process_state in R | D) workers_runnable=1 ;; esac
    done
  done
}

# Waits until the program has handled what it was sent. It is idle once, at four looks 0.1 s apart, the
# main threads of the program, the X server and any helper waited for events, no other thread of theirs was
# runnable at two looks in a row, and together they used at most a tenth of the time between the first and
# the last look. A thread with work stays runnable while it waits for a busy processor, so a busy machine
# makes the wait longer, never shorter; the small share of processor time lets a blinking caret or a
# sanitizer's own threads pass, which never let a machine under load see a moment with nothing at all
# running. The program waits for timers of its own (a double click's interval, a delayed save) without
# using the processor: a script waits for their outcome (a window's title, a store row) with wait_until.
settle() {
  local waited calm=0 workers_before=0 first_ticks=0 first_time=0 now elapsed_ms
  measure_step_seconds
  waited=$step_seconds
  local deadline=$((SECONDS + waited))
  while [ $SECONDS -lt $deadline ]; do
    look_at_processes
    now=${EPOCHREALTIME/./}
    if [ $main_threads_wait = 1 ] && ! ((workers_runnable && workers_before)); then
      if [ $calm = 0 ]; then
        first_ticks=$activity_ticks first_time=$now
      fi
      calm=$((calm + 1))
    else
      calm=0
    fi
    workers_before=$workers_runnable
    if [ $calm -ge 4 ]; then
      elapsed_ms=$(((now - first_time) / 1000))
      # Clock ticks are hundredths of a second: a tenth of the time is elapsed_ms / 100 ticks.
      (((activity_ticks - first_ticks) * 100 <= elapsed_ms)) && return 0
      calm=1 first_ticks=$activity_ticks first_time=$now
    fi
    pause_between_looks
  done
  fail "the program did not become idle within $waited s after the last input (at the last look: main threads" \
    "waiting for events $main_threads_wait, other threads runnable $workers_runnable, $calm calm looks in a row)"
}

fail() {
  echo "FAILED: $*" >&2
  screenshot failure
  if /usr/bin/convert "xwd:$output/failure.xwd" "$output/failure.png" 2>/dev/null; then
    rm -f "$output/failure.xwd"
    echo "Screenshot: $output/failure.png" >&2
  else
    echo "Screenshot: $output/failure.xwd" >&2
  fi
  echo "Windows on screen:" >&2
  xdotool search --onlyvisible --name "." getwindowname %@ 2>/dev/null >&2 || true
  if declare -F failure_details >/dev/null; then
    failure_details >&2
  fi
  echo "Program output:" >&2
  tail -n 40 "$output/quirewright.log" >&2 || true
  exit 1
}

# A wait for the program's windows ends at once when the program or the X server has ended.
expect_running() {
  [ -z "$xvfb_pid" ] || kill -0 "$xvfb_pid" 2>/dev/null || fail "$1: the X server ended (see $output/xvfb.log)"
  [ -z "$app_pid" ] || kill -0 "$app_pid" 2>/dev/null || fail "$1: the program ended"
}

# The id of the first visible window whose title matches PATTERN (a regular expression), or nothing. A
# search that meets a window going away (a helper's or a dialog's, just closed) ends with an X error
# instead of passing it by; that search is made again.
visible_window() {
  local pattern=$1 found attempt
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    if found=$(xdotool search --onlyvisible --name "$pattern" 2>"$output/window-search.log"); then
      echo "${found%%$'\n'*}"
      return 0
    fi
    grep -q "X Error" "$output/window-search.log" || return 0
  done
  fail "every search for a window titled like $pattern met a window going away: $(cat "$output/window-search.log")"
}

window_shown() {
  [ -n "$(visible_window "$1")" ]
}

window_gone() {
  ! window_shown "$1"
}

# Without a window manager, a dialog that closes leaves the keyboard nowhere: it goes back to the document
# window (titled like $document_window), whose text view keeps its caret.
focus_document() {
  wait_until "the document window is not shown" window_shown "$document_window"
  xdotool windowfocus --sync "$(visible_window "$document_window")" 2>/dev/null || true
}

# The program's alerts are dialog windows of its own: the id of the one shown, or nothing.
alert_window() {
  local window
  for window in $(xdotool search --onlyvisible --class quirewright 2>/dev/null); do
    if xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
      echo "$window"
      return 0
    fi
  done
}

alert_shown() {
  [ -n "$(alert_window)" ]
}

# File > Export > As Rich Text from the document window with the keyboard, its panel accepted as it
# comes; waits until the export's FILE (NAME.rtfd/TXT.rtf) is written.
export_as_rich_text() {
  xdotool key alt+f
  settle
  # New, Open, Open Recent, Close, Save, Duplicate, Move To, then Export; its second entry.
  xdotool key Down Down Down Down Down Down Down Right Down Return
  wait_for_window "Export Document" >/dev/null
  settle
  xdotool key Return
  wait_until "the export wrote no $1" test -s "$1"
}

# Answers the alert shown with its default button and gives the keyboard back to the document.
close_alert() {
  xdotool windowfocus --sync "$(alert_window)" 2>/dev/null || true
  xdotool key Return
  wait_until "the alert did not close" eval "! alert_shown"
  focus_document
}

window_title_is() {
  [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]
}

# The store of the first working copy in the working copies' folder, or nothing.
working_store() {
  find "$working_copies" -mindepth 2 -maxdepth 2 -name contents.qwrsq 2>/dev/null | head -n 1
}

# Whether the first working copy holds a paragraph whose text contains TEXT.
working_copy_holds() {
  local working
  working=$(working_store)
  [ -n "$working" ] && [ "$(rows_holding qw_large_Paragraph "$1" "$working")" = 1 ]
}

# Waits until a visible window has exactly this title, focuses it and prints its id.
wait_for_window() {
  local title=$1 window="" waited
  measure_step_seconds
  waited=$step_seconds
  local deadline=$((SECONDS + waited))
  while [ $SECONDS -lt $deadline ]; do
    expect_running "no window titled \"$title\" appeared"
    window=$(visible_window "^${title}\$")
    if [ -n "$window" ]; then
      xdotool windowfocus --sync "$window" 2>/dev/null || true
      echo "$window"
      return 0
    fi
    pause_between_looks 0.2
  done
  fail "no window titled \"$title\" appeared within $waited s"
}

# Waits until the command succeeds; fails with the description, a failed check, when the deadline passes.
wait_until() {
  local description=$1 waited
  shift
  measure_step_seconds
  waited=$step_seconds
  local deadline=$((SECONDS + waited))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "$description (waited $waited s for: $*)"
    pause_between_looks 0.2
  done
}

launch_program() {
  "$binary" "$@" >>"$output/quirewright.log" 2>&1 &
  app_pid=$!
}

quit_program() {
  xdotool key ctrl+q
  wait_until "the program did not quit" bash -c "! kill -0 $app_pid 2>/dev/null"
  wait "$app_pid" || fail "the program exited with status $?"
  app_pid=""
}

# Types a path into the file dialog's name field and confirms it.
choose_in_panel() {
  local panel_title=$1 path=$2
  wait_for_window "$panel_title" >/dev/null
  # A dialog that has just appeared may not have put the focus into its name field yet.
  settle
  xdotool type --delay 10 "$path"
  settle
  xdotool key Return
  # The name field's completer can take a Return for itself, closing its list of matches, while it still
  # answers the typed path; the panel then stays open with the path in place, and a user presses Return
  # again. Once the program is idle, a panel still showing is one that did not take the path.
  local attempt
  for attempt in 1 2 3; do
    settle
    window_shown "^${panel_title}\$" || return 0
    xdotool windowfocus --sync "$(visible_window "^${panel_title}\$")" 2>/dev/null || true
    xdotool key Return
  done
  # Under heavy load the first keys can reach the panel before its name field holds the focus, and the
  # field then holds part of the path. A user would click into the field, select what it holds and type
  # the path again: Alt+N is the field's own shortcut ("File name").
  for attempt in 1 2; do
    settle
    window_shown "^${panel_title}\$" || return 0
    xdotool windowfocus --sync "$(visible_window "^${panel_title}\$")" 2>/dev/null || true
    xdotool key alt+n ctrl+a
    xdotool type --delay 10 "$path"
    settle
    xdotool key Return
  done
}

is_sqlite_store() {
  [ -f "$1" ] && [ "$(head -c 15 "$1")" = "SQLite format 3" ]
}

no_working_copies_left() {
  [ -z "$(find "$working_copies" -mindepth 1 -maxdepth 1 -name '*.qwr' 2>/dev/null)" ]
}

# The program may be saving while a check reads its store: a read waits for the writer's lock instead of
# failing at once with "database is locked".
sqlite3() {
  command sqlite3 -cmd '.timeout 20000' "$@"
}
export -f sqlite3

folder_state() {
  (cd "$1" && find . -type d | sort && find . \( -type f -o -type l \) -print0 | sort -z | xargs -0r sha256sum)
}

document_folders_details() {
  echo "Documents: $(ls "$documents" | tr '\n' '|')"
  local folder
  for folder in "$documents"/*.qwr "$working_copies"/*.qwr; do
    [ -d "$folder" ] && echo "$folder: $(cd "$folder" && find Resources DeletedResources -mindepth 1 -printf '%p%y ' 2>/dev/null)"
  done
  return 0
}

store_query() {
  sqlite3 -readonly -batch -noheader "$store" "$1"
}

rows_holding() {
  sqlite3 -readonly -batch -noheader "${3:-$store}" \
    "select count(*) from $1 where instr(text, cast('$2' as blob)) > 0"
}

# Reads and writes the stored text of the first paragraph while the program is not running (the script
# says how): stored_text_tool prose|numbered|end|length STORE ...
stored_text_tool() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/stored_paragraph_text.py" "$@"
}

stored_seed() {
  [ "$(rows_holding qw_large_Paragraph "Seed")" = 1 ]
}

# Replaces the text that has the caret by the word "Seed", saves, and waits until the store holds it.
save_seed_word() {
  xdotool key ctrl+a
  xdotool type --delay 10 "Seed"
  settle
  xdotool key ctrl+s
  wait_until "the store does not hold the typed word after Save" stored_seed
}

shown_object() {
  local window
  window=$(visible_window "$document_window")
  [ -n "$window" ] || return 0
  xprop -id "$window" _NET_WM_ICON_NAME 2>/dev/null | sed -n 's/^_NET_WM_ICON_NAME([A-Z_0-9]*) = "\(.*\)"$/\1/p'
}

shows() {
  [[ "$(shown_object)" == $1 ]]
}

expect_shown() {
  wait_until "the window shows \"$(shown_object)\" instead of \"$1\"" shows "$1"
}

# The screen's pixels as raw 8-bit values, row after row, from the screen now or from an xwd screenshot
# FILE: FORMAT "gray" gives one byte a pixel, "rgb" three (red, green, blue). REGION, an ImageMagick
# geometry WIDTHxHEIGHT+LEFT+TOP, keeps only that part, WIDTH pixels a row; $screen_geometry is all of it.
# A small X client of the build reads them (screen_pixels.cpp; CTest names it in QW_SCREEN_PIXELS).
screen_pixels() {
  "$screen_pixels_tool" "$@"
}

# The screen rows of dotted leaders, top to bottom: rows whose stretch from x = LEFT to RIGHT holds between
# MIN and MAX dark pixels (the dots stand 10 pixels apart; text and rules hold fewer or more).
leader_rows() {
  local width=$(($2 - $1))
  screen_pixels gray "${width}x${screen_height}+$1+0" | python3 -c '
import sys
width, fewest, most = (int(value) for value in sys.argv[1:4])
pixels = sys.stdin.buffer.read()
for y in range(len(pixels) // width):
    dark = sum(1 for value in pixels[y * width:(y + 1) * width] if value < 128)
    if fewest <= dark <= most:
        print(y)
' "$width" "$3" "$4"
}

close_window() {
  python3 - "$1" <<'PYTHON'
import ctypes, ctypes.util, sys
x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("size", ctypes.c_long * 24)]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("The X display could not be opened.")
event = Event()
event.client.type = 33  # ClientMessage
event.client.window = int(sys.argv[1])
event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.client.format = 32
event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, event.client.window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
PYTHON
}

# Presses the left button at X0 Y0 and moves the pointer to X1 Y1 in ten steps, holding it.
press_and_move() {
  local x0=$1 y0=$2 x1=$3 y1=$4 step
  xdotool mousemove "$x0" "$y0"
  sleep 0.2
  xdotool mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x0 + (x1 - x0) * step / 10)) $((y0 + (y1 - y0) * step / 10))
    sleep 0.1
  done
}

drag_on_screen() {
  press_and_move "$@"
  # The drop lands where the program last saw the pointer.
  settle
  xdotool mouseup 1
  settle
}

# A new table inserted into a new document's first paragraph: the left edge of its grid at the middle of its
# header line, below the paragraph's first line of text. Its columns are 74 pixels wide, its rows 26 high.
table_origin=(325 201)
cell_place() {
  echo $((table_origin[0] + 55 + ($2 - 1) * 74)) $((table_origin[1] + 26 * $1))
}

cells_holding() {
  store_query "select count(*) from TableCell where value = '$1'" 2>/dev/null
}

table_failure_details() {
  echo "Cells in the store:"
  store_query "select value from TableCell where value <> ''" 2>/dev/null || true
}

program_runs() {
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
}

# The program's visible window that stands just below the menu bar and is smaller than the screen: an open
# menu. Prints nothing when there is none.
open_menu_window() {
  local candidate
  for candidate in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$candidate")"
    if [ "$Y" -ge 15 ] && [ "$Y" -le 40 ] && [ "$HEIGHT" -lt 700 ]; then
      echo "$candidate"
      return
    fi
  done
}

# Opens a menu of the menu bar with the mouse, wherever the menu bar places it, from its key (alt+p for
# the Paragraph menu) and name, and prints the popup's window and geometry as shell assignments (WINDOW,
# X, Y, WIDTH, HEIGHT). A menu opened from the keyboard takes no clicks in Xvfb, so its mnemonic only finds
# the menu's place; the menu is closed again and opened with the mouse.
open_menu_with_mouse() {
  local from_key popup
  xdotool key "$1"
  settle
  from_key=$(open_menu_window)
  [ -n "$from_key" ] || fail "the $2 menu did not open from its key"
  eval "$(xdotool getwindowgeometry --shell "$from_key")"
  xdotool key Escape Escape
  settle
  click_at $((X + 20)) 8
  popup=$(open_menu_window)
  [ -n "$popup" ] || fail "the $2 menu did not open from a click"
  xdotool getwindowgeometry --shell "$popup"
}

# The middle of a menu's entry ENTRY (1 = the first) below SEPARATORS separators, in a menu opened by
# open_menu_with_mouse of ENTRIES entries and SEPARATORS_IN_ALL separators: each entry is as high as the
# others and each separator 2 pixels.
menu_entry_y() {
  local entry_height=$(((HEIGHT - 2 * $4) / $3))
  echo $((Y + ($1 - 1) * entry_height + 2 * $2 + entry_height / 2))
}
