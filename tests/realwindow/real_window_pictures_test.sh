#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through pasting pictures as phones, cameras and
# other programs make them into a paragraph's text, each offered alone by another program: a GIF (another
# image type than the common four), a JPEG whose orientation tag says it was taken with the phone held
# upright, and a PDF of three pages. The GIF and the photo become figures whose files in the package's
# Resources are PNG pictures of the size they are shown at (the photo turned); the PDF becomes a PDF object.
#   real_window_pictures_test.sh <quirewright binary> <folder for screenshots and logs> <clipboard helper>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools sqlite3 python3 /usr/bin/convert
clipboard_helper=${3:?Usage: ${0##*/} <quirewright binary> <output folder> <clipboard helper>}
begin_real_window_test "$@"

package="$documents/Camera.qwr"
store="$package/contents.qwrsq"

# A GIF of one colour, as an image program writes one: LZW codes of three bits, a clear code before every
# second pixel so that the code size never grows.
write_gif() {
  python3 - "$@" <<'PYTHON'
import struct, sys
path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
codes, pending, bits = bytearray(), 0, 0
for code in [code for pixel in range(width * height) for code in ((4, 0) if pixel % 2 == 0 else (0,))] + [5]:
    pending |= code << bits
    bits += 3
    while bits >= 8:
        codes.append(pending & 0xFF)
        pending >>= 8
        bits -= 8
if bits:
    codes.append(pending)
blocks = b"".join(bytes([len(codes[at:at + 255])]) + codes[at:at + 255] for at in range(0, len(codes), 255))
with open(path, "wb") as out:
    out.write(b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 0, 0) + bytes(int(value) for value in sys.argv[4:7])
              + bytes(3) + b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x02" + blocks + b"\x00;")
PYTHON
}

# A JPEG of WIDTH x HEIGHT as stored, its top half blue, with the EXIF orientation tag ORIENTATION put in
# after the start-of-image marker (6: a phone held upright, to be turned a quarter clockwise).
write_oriented_jpeg() {
  local path=$1 width=$2 height=$3 orientation=$4
  /usr/bin/convert -size "${width}x${height}" "xc:rgb(200,40,40)" -fill "rgb(40,40,200)" \
    -draw "rectangle 0,0 $((width - 1)),$((height / 2 - 1))" -strip "$path.plain.jpg"
  python3 - "$path.plain.jpg" "$path" "$orientation" <<'PYTHON'
import struct, sys
plain, path, orientation = open(sys.argv[1], "rb").read(), sys.argv[2], int(sys.argv[3])
tiff = b"MM\x00\x2a" + struct.pack(">IH", 8, 1) + struct.pack(">HHIHH", 0x0112, 3, 1, orientation, 0) + bytes(4)
exif = b"Exif\x00\x00" + tiff
with open(path, "wb") as out:
    out.write(plain[:2] + b"\xff\xe1" + struct.pack(">H", len(exif) + 2) + exif + plain[2:])
PYTHON
}

# The pixel size ("WIDTHxHEIGHT") of each figure's file in the package's Resources, one a line, sorted;
# a file that is no PNG shows as "not PNG".
stored_figure_sizes() {
  store_query "select imageFileName from Figure" | while read -r name; do
    python3 - "$package/Resources/$name" <<'PYTHON'
import struct, sys
head = open(sys.argv[1], "rb").read(24)
print("%dx%d" % struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else "not PNG")
PYTHON
  done | sort
}
stored_figure_count_is() {
  [ "$(store_query "select count(*) from Figure")" = "$1" ]
}

# Offers FILE on the clipboard under TYPE alone, as another program would, and pastes it at the end of the
# paragraph's text.
paste_offered() {
  start_helper "$output/clipboard-$(basename "$1").log" "$clipboard_helper" "$1" "$2"
  wait_until "the clipboard helper did not take the clipboard" grep -q ready "$output/clipboard-$(basename "$1").log"
  paste_at_text_end "$window"
  stop_helper
}

launch_program

echo "== A new document shows the page of its one paragraph, opened"
window=$(create_document "Camera")
open_first_paragraph "$window"

echo "== A GIF offered alone is pasted into the text as a figure"
write_gif "$sandbox/green.gif" 41 30 60 170 80
paste_offered "$sandbox/green.gif" image/gif
xdotool key ctrl+s
wait_until "the GIF offered alone did not become a figure" stored_figure_count_is 1
screenshot 01-gif-pasted

echo "== A phone's upright photo is pasted as a figure, its stored picture turned"
write_oriented_jpeg "$sandbox/upright.jpg" 60 40 6
paste_offered "$sandbox/upright.jpg" image/jpeg
xdotool key ctrl+s
wait_until "the upright photo did not become a figure" stored_figure_count_is 2
screenshot 02-photo-pasted
[ "$(stored_figure_sizes | xargs)" = "40x60 41x30" ] ||
  fail "the stored pictures are not PNG files of their shown sizes (40x60 turned, 41x30): $(stored_figure_sizes | xargs)"

echo "== A PDF of three pages offered alone becomes a PDF object"
write_pdf "$sandbox/handout.pdf" 3
paste_offered "$sandbox/handout.pdf" application/pdf
xdotool key ctrl+s
wait_until "the PDF offered alone did not become a PDF object" \
  eval '[ "$(store_query "select pdfFileName from PDFObject")" = pasted.pdf ]'
cmp -s "$package/Resources/pasted.pdf" "$sandbox/handout.pdf" || fail "the pasted PDF is not stored as it was offered"
screenshot 03-pdf-pasted
quit_program
echo "PASSED"
