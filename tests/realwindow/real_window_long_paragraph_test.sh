#!/usr/bin/env bash
# Drives the real Quirewright binary in Xvfb with xdotool through a paragraph of 300,000 characters of
# prose (a line break every thousand or so, written into the package's store while the program is not
# running): the document is opened on the paragraph's page, Ctrl+End moves the caret to the end of the
# text, a word is typed there, and after Save the store holds the text with the word at its end.
#   real_window_long_paragraph_test.sh <quirewright binary> <folder for screenshots and logs>
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/real_window_support.sh"
require_tools xprop sqlite3 python3
begin_real_window_test "$@"

store="$documents/Long.qwr/contents.qwrsq"
document_window="^Long\\*?\$"
long_length=300000
typed_word="Zanzibar"

failure_details() {
  echo "The window shows: $(shown_object)"
  echo "The stored text ends with: \"$(stored_text_end)\""
}

# Reads and writes the first paragraph's stored text, a CBOR envelope {"format", "type", "value"} whose
# value is [characters, attribute sets, runs, paragraph styles, style runs] (the compact text format):
#   stored_text_tool end STORE             prints the last 40 characters of the text
#   stored_text_tool length STORE          prints the text's length in characters
#   stored_text_tool replace STORE LENGTH  replaces a one-run text by LENGTH characters of prose in that run
stored_text_tool() {
  python3 - "$@" <<'PYTHON'
import random, sqlite3, sys

def argument_end(data, pos):
    info = data[pos] & 0x1f
    if info < 24:
        return pos + 1, info
    if info > 27:
        raise ValueError("an item of indefinite length")
    size = 1 << (info - 24)
    return pos + 1 + size, int.from_bytes(data[pos + 1:pos + 1 + size], "big")

def item_end(data, pos):
    major = data[pos] >> 5
    pos, argument = argument_end(data, pos)
    if major in (2, 3):
        return pos + argument
    if major in (4, 5):
        for _ in range(argument * (2 if major == 5 else 1)):
            pos = item_end(data, pos)
    elif major == 6:
        pos = item_end(data, pos)
    return pos

def items(data, pos):
    """The byte ranges of the elements of the array or map at pos."""
    major = data[pos] >> 5
    pos, count = argument_end(data, pos)
    ranges = []
    for _ in range(count * (2 if major == 5 else 1)):
        end = item_end(data, pos)
        ranges.append((pos, end))
        pos = end
    return ranges

def header(major, count):
    if count < 24:
        return bytes([major << 5 | count])
    for info, size in ((24, 1), (25, 2), (26, 4), (27, 8)):
        if count < 1 << (8 * size):
            return bytes([major << 5 | info]) + count.to_bytes(size, "big")

def text_of(data, item):
    start, end = item
    return data[argument_end(data, start)[0]:end].decode("utf-8")

connection = sqlite3.connect(sys.argv[2], timeout=20)
(key, stored) = connection.execute("select qw_pk, text from qw_large_Paragraph where text is not null").fetchone()
entries = items(stored, 0)
envelope = {text_of(stored, entries[i]): entries[i + 1] for i in range(0, len(entries), 2)}
value = envelope["value"]
fields = items(stored, value[0])
if sys.argv[1] in ("end", "length"):
    text = text_of(stored, fields[0])
    print(text[-40:] if sys.argv[1] == "end" else len(text))
    sys.exit(0)

length = int(sys.argv[3])
if len(fields) != 5 or any(len(items(stored, fields[index][0])) != 2 for index in (2, 4)):
    sys.exit("The stored text is not of one run with one paragraph style: " + stored.hex())
random.seed(7)
words = ("cell membrane protein enzyme river valley glacier theorem proof lemma chapter verse "
         "harbour lantern meadow orchard violin sonata quartz granite").split()
text = ""
while len(text) < length:
    line = " ".join(random.choice(words) for _ in range(150))
    text += ("\n" if text else "") + line
text = text[:length].rstrip()
run = header(4, 2) + header(0, len(text)) + header(0, 0)
encoded = text.encode("utf-8")
new_value = (header(4, 5) + header(3, len(encoded)) + encoded + stored[fields[1][0]:fields[1][1]] + run
             + stored[fields[3][0]:fields[3][1]] + run)
new_envelope = header(5, 3)
for name in ("format", "type"):
    new_envelope += header(3, len(name)) + name.encode() + stored[envelope[name][0]:envelope[name][1]]
new_envelope += header(3, 5) + b"value" + new_value
connection.execute("update qw_large_Paragraph set text = ? where qw_pk = ?", (new_envelope, key))
connection.commit()
PYTHON
}

stored_text_end() {
  stored_text_tool end "$store" 2>/dev/null || true
}

stored_word_at_end() {
  [[ "$(stored_text_end)" == *" $typed_word" ]]
}

stored_seed() {
  [ "$(rows_holding qw_large_Paragraph "Seed")" = 1 ]
}

launch_program

echo "== A new document whose paragraph holds a word, saved and closed"
create_document "Long" >/dev/null
open_first_paragraph "$(visible_window "$document_window")"
expect_shown "Page 1 - Title"
click_at "${first_text_place[@]}"
xdotool key ctrl+a
xdotool type --delay 10 "Seed"
settle
xdotool key ctrl+s
wait_until "the store does not hold the typed word after Save" stored_seed
quit_program

echo "== The paragraph's text replaced in the store by $long_length characters"
stored_text_tool replace "$store" "$long_length" || fail "the paragraph's stored text could not be replaced"
written_length=$(stored_text_tool length "$store")
[ "$written_length" -gt $((long_length - 20)) ] || fail "the store holds $written_length characters, not the long text"

echo "== Opened again on the paragraph's page"
launch_program "$documents/Long.qwr"
wait_for_window "Long" >/dev/null
for step in 1 2 3; do
  shows "Page 1 - Title" && break
  xdotool key ctrl+Next
  settle
done
expect_shown "Page 1 - Title"
settle
screenshot 01-opened

echo "== Ctrl+End in the text, a word typed there, saved"
click_at "${first_text_place[@]}"
xdotool key ctrl+End
settle
xdotool type --delay 10 " $typed_word"
settle
screenshot 02-typed
xdotool key ctrl+s
wait_until "the store does not hold \"$typed_word\" at the end of the text after Save" stored_word_at_end
[ "$(rows_holding qw_large_Paragraph "$typed_word")" = 1 ] || fail "the typed word is not stored once"
stored_length=$(stored_text_tool length "$store")
[ "$stored_length" = $((written_length + ${#typed_word} + 1)) ] ||
  fail "the stored text holds $stored_length characters instead of $written_length and the typed word"
quit_program

echo "The real-window long paragraph test passed."
