"""Checks the store of the long editing session after a round: every table and figure put in and every word
typed is in it.

  long_session_store.py STORE ROUND

What the session does in round r (real_window_long_session_test.sh): it types the words q<r>a, q<r>b and
q<r>c; every 3rd round nothing more that is stored (a search); every 4th round up to the 12th c<r>, d<r>
and e<r> into the first table's cells; every 5th round it pastes a picture (a figure) and types q<r>f; in
rounds 6 and 12 np<r>x; every 7th round it inserts a table and types q<r>t. Before the rounds it typed Ra
to Re into the first table's cells. In round 12 Alt+P, Return deletes the first table, which its sort
button left in focus, as the user asked: the table goes with its words (those of its cells, typed up to
round 12).

A word may stand anywhere: in a paragraph's or a side note's text, in a cell, a header cell, a title or a
legend; words typed one after the other may run together (c16d16), but no digit may follow a word (c4 is
not c40; q1a is no part of q11a anyway). Prints what is missing and exits with 1, or exits with 0.
"""
import re
import sqlite3
import sys

FIRST_TABLE_DELETED = 12


def expected_words(last_round):
    words = ["R" + letter for letter in "abcde"] if last_round < FIRST_TABLE_DELETED else []
    for r in range(1, last_round + 1):
        words += ["q%da" % r, "q%db" % r, "q%dc" % r]
        if r % 4 == 0 and last_round < FIRST_TABLE_DELETED:
            words += ["c%d" % r, "d%d" % r, "e%d" % r]
        if r % 5 == 0:
            words.append("q%df" % r)
        if r in (6, 12):
            words.append("np%dx" % r)
        if r % 7 == 0:
            words.append("q%dt" % r)
    return words


def expected_tables(last_round):
    return (1 if last_round < FIRST_TABLE_DELETED else 0) + last_round // 7


def stored_texts(db):
    columns = {"qw_large_Paragraph": "text", "qw_large_Note": "text", "TableCell": "value",
               "TableHeaderCell": "value", "Section": "title", "Chapter": "title", "Page": "title",
               "Paragraph": "title", "Figure": "legend", "DataTable": "legend"}
    texts = []
    for table, column in columns.items():
        for (value,) in db.execute("select %s from %s" % (column, table)):
            if value is not None:
                # A paragraph's text is a CBOR envelope whose characters stand in it as UTF-8.
                texts.append(bytes(value) if isinstance(value, bytes) else value.encode("utf-8"))
    return b"\0".join(texts)


def main():
    store, last_round = sys.argv[1], int(sys.argv[2])
    db = sqlite3.connect("file:%s?mode=ro" % store, uri=True, timeout=20)
    missing = []
    tables = db.execute("select count(*) from DataTable").fetchone()[0]
    if tables != expected_tables(last_round):
        missing.append("%d tables stored instead of %d" % (tables, expected_tables(last_round)))
    figures = db.execute("select count(*) from Figure").fetchone()[0]
    if figures != last_round // 5:
        missing.append("%d figures stored instead of %d" % (figures, last_round // 5))
    texts = stored_texts(db)
    lost = [word for word in expected_words(last_round)
            if not re.search(re.escape(word.encode()) + rb"(?![0-9])", texts)]
    if lost:
        missing.append("words stored nowhere: " + " ".join(lost))
    if missing:
        print("after round %d: %s" % (last_round, "; ".join(missing)))
        sys.exit(1)


main()
