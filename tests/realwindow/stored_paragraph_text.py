"""Reads and writes the stored text of a document's first paragraph while the program is not running.

The text is a CBOR envelope {"format", "type", "value"} whose value is [characters, attribute sets, runs,
paragraph styles, style runs] (the compact text format).
  stored_paragraph_text.py end STORE                 prints the last 40 characters of the text
  stored_paragraph_text.py length STORE              prints the text's length in characters
  stored_paragraph_text.py prose STORE LENGTH        replaces a one-run text by LENGTH characters of prose,
                                                     a line break every thousand or so, in that run
  stored_paragraph_text.py numbered STORE LENGTH LINE_WORDS [MARK@WORD...]
                                                     replaces a one-run text by LENGTH characters of numbered
                                                     words ("w000001 w000002 ..."): the first LINE_WORDS
                                                     words on one line, the rest on lines of 500 words; each
                                                     MARK is written before the WORDth word
"""
import random
import sqlite3
import sys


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
    raise ValueError("a count too large")


def text_of(data, item):
    start, end = item
    return data[argument_end(data, start)[0]:end].decode("utf-8")


def prose(length):
    random.seed(7)
    words = ("cell membrane protein enzyme river valley glacier theorem proof lemma chapter verse "
             "harbour lantern meadow orchard violin sonata quartz granite").split()
    text = ""
    while len(text) < length:
        line = " ".join(random.choice(words) for _ in range(150))
        text += ("\n" if text else "") + line
    return text[:length].rstrip()


def numbered_words(length, line_words, marks):
    before = {}
    for mark in marks:
        prefix, word = mark.rsplit("@", 1)
        before[int(word)] = prefix
    text = []
    total = 0
    number = 1
    while total < length:
        if number > 1:
            text.append("\n" if number > line_words and (number - line_words) % 500 == 1 else " ")
        word = before.get(number, "") + "w%06d" % number
        text.append(word)
        total += len(word) + 1
        number += 1
    return "".join(text)


def main(command, store, *arguments):
    connection = sqlite3.connect(store, timeout=20)
    (key, stored) = connection.execute("select qw_pk, text from qw_large_Paragraph where text is not null").fetchone()
    entries = items(stored, 0)
    envelope = {text_of(stored, entries[i]): entries[i + 1] for i in range(0, len(entries), 2)}
    fields = items(stored, envelope["value"][0])
    if command in ("end", "length"):
        text = text_of(stored, fields[0])
        print(text[-40:] if command == "end" else len(text))
        return

    length = int(arguments[0])
    text = prose(length) if command == "prose" else numbered_words(length, int(arguments[1]), arguments[2:])
    if len(fields) != 5 or any(len(items(stored, fields[index][0])) != 2 for index in (2, 4)):
        sys.exit("The stored text is not of one run with one paragraph style: " + stored.hex())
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


if __name__ == "__main__":
    main(*sys.argv[1:])
