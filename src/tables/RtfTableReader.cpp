/*
 * Reads RTF in one pass over its bytes and fills two results side by side: the rows of the first
 * table and the plain text of the whole. run() splits the input into braces, control words and
 * plain bytes. Plain bytes wait in pendingBytes_ until flushBytes() decodes them, and
 * appendDecoded() sends the text to the open cell or the open paragraph. Methods that add text or
 * end a cell, row or paragraph therefore flush first, or the waiting bytes would land in the wrong
 * place. Text outside the table after its first row ends the table for good.
 */
#include "tables/RtfTableReader.h"

#include <QSet>
#include <QStringDecoder>

#include <vector>

namespace qw {

namespace {

// The settings that belong to a brace group. An opening brace copies them from the group around it
// and a closing brace drops the copy, so a change lasts until its group ends and a group inside a
// skipped one is skipped too.
struct RtfGroupState
{
    bool skipped = false;
    int unicodeSkip = 1;
    bool inTable = false;
};

// Groups that begin with one of these words hold data or side matter, not body text, and are left
// out of both results.
const QSet<QByteArray> &skippedRtfDestinations()
{
    static const QSet<QByteArray> destinations = {
        "fonttbl", "colortbl", "stylesheet", "info",   "pict",      "fldinst", "header", "footer",
        "headerl", "headerr",  "footerl",    "footerr", "footnote", "object",  "themedata", "colorschememapping",
        "datastore", "latentstyles", "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
        "filetbl", "revtbl", "pgdsctbl",
    };
    return destinations;
}

// Good for one run(), which moves the document out. It refers to the bytes without copying them,
// so they must outlive it.
class RtfTableParser
{
public:
    RtfTableParser(const QByteArray &rtf, RtfTableReader::Limits limits) : rtf_(rtf), limits_(limits) {}

    RtfTableReader::Document run()
    {
        // A base group that is never popped, so group() is valid outside any brace as well.
        groups_.push_back({});
        qsizetype i = 0;
        const qsizetype size = rtf_.size();
        while (i < size && !document_.tooLarge) {
            const char character = rtf_.at(i);
            if (character == '{') {
                // Nesting beyond the limit ends the reading, with what was read until then kept.
                // The base group counts too, so a limit of 3 lets two braces be open at once.
                if (int(groups_.size()) >= limits_.maximumDepth)
                    break;
                groups_.push_back(groups_.back());
                atGroupStart_ = true;
                ++i;
                continue;
            }
            if (character == '}') {
                // A closing brace without an open one ends the reading instead of popping the base
                // group.
                if (groups_.size() <= 1)
                    break;
                groups_.pop_back();
                atGroupStart_ = false;
                ++i;
                continue;
            }
            if (character == '\\') {
                i = controlAt(i);
                atGroupStart_ = false;
                continue;
            }
            atGroupStart_ = false;
            // Line ends in the source are just layout in RTF; paragraphs come from control words.
            if (character != '\r' && character != '\n')
                appendBytes(QByteArray(1, character));
            ++i;
        }
        // The last paragraph may have no \par after it, and its bytes may still be waiting, so
        // this comes before the results are put together.
        endParagraph();
        finishTable();
        document_.plainText = plainParagraphs_.join(u'\n');
        return std::move(document_);
    }

private:
    RtfGroupState &group() { return groups_.back(); }

    qsizetype controlAt(qsizetype at)
    {
        const qsizetype size = rtf_.size();
        qsizetype i = at + 1;
        if (i >= size)
            return size;
        const char next = rtf_.at(i);
        if (!std::isalpha(static_cast<unsigned char>(next))) {
            return controlSymbol(next, i + 1);
        }
        const qsizetype wordStart = i;
        while (i < size && std::isalpha(static_cast<unsigned char>(rtf_.at(i))) && i - wordStart < 32)
            ++i;
        const QByteArray word = rtf_.mid(wordStart, i - wordStart);
        std::optional<int> parameter;
        const qsizetype numberStart = i;
        if (i < size && (rtf_.at(i) == '-' || std::isdigit(static_cast<unsigned char>(rtf_.at(i))))) {
            ++i;
            while (i < size && std::isdigit(static_cast<unsigned char>(rtf_.at(i))) && i - numberStart < 11)
                ++i;
            bool ok = false;
            const int value = rtf_.mid(numberStart, i - numberStart).toInt(&ok);
            if (ok)
                parameter = value;
        }
        // One blank after a control word belongs to the word as its delimiter; a second one is
        // text.
        if (i < size && rtf_.at(i) == ' ')
            ++i;
        return controlWord(word, parameter, i);
    }

    qsizetype controlSymbol(char symbol, qsizetype next)
    {
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            appendBytes(QByteArray(1, symbol));
            return next;
        case '~':
            appendText(QStringLiteral("\u00A0"));
            return next;
        case '_':
            appendText(QStringLiteral("\u2011"));
            return next;
        case '*':
            // \* at the start of a group marks a destination that a reader may ignore if it
            // doesn't know it, so the whole group is skipped.
            if (atGroupStart_)
                group().skipped = true;
            return next;
        case '\'': {
            bool ok = false;
            const int value = rtf_.mid(next, 2).toInt(&ok, 16);
            // Added as a byte and not as a character, since in a multi-byte code page two of these
            // escapes can make up one character. The position moves on by two even if the digits
            // are invalid; past the end of the data that simply ends the loop in run().
            if (ok)
                appendBytes(QByteArray(1, char(value)));
            return next + 2;
        }
        case '\r':
        case '\n':
            appendParagraphBreak();
            return next;
        default:
            return next;
        }
    }

    qsizetype controlWord(const QByteArray &word, std::optional<int> parameter, qsizetype next)
    {
        if (atGroupStart_ && skippedRtfDestinations().contains(word)) {
            group().skipped = true;
            return next;
        }
        if (word == "ansicpg" && parameter) {
            codePage_ = *parameter;
        } else if (word == "uc" && parameter) {
            group().unicodeSkip = std::clamp(*parameter, 0, 10);
        } else if (word == "u" && parameter) {
            unicodeCharacter(*parameter);
            return skipFallback(next);
        } else if (word == "par" || word == "sect") {
            appendParagraphBreak();
        } else if (word == "line") {
            appendText(QStringLiteral("\n"));
        } else if (word == "tab") {
            appendText(QStringLiteral("\t"));
        } else if (word == "pard") {
            // Ends the paragraph before inTable is cleared, so that bytes still waiting are filed
            // under the old setting.
            endParagraph();
            group().inTable = false;
        } else if (word == "intbl") {
            group().inTable = true;
        } else if (word == "trowd") {
            beginTableRow();
        } else if (word == "cell" || word == "nestcell") {
            endCell();
        } else if (word == "row") {
            endRow();
        } else if (word == "emdash") {
            appendText(QStringLiteral("\u2014"));
        } else if (word == "endash") {
            appendText(QStringLiteral("\u2013"));
        } else if (word == "bullet") {
            appendText(QStringLiteral("\u2022"));
        } else if (word == "lquote" || word == "rquote") {
            appendText(word == "lquote" ? QStringLiteral("\u2018") : QStringLiteral("\u2019"));
        } else if (word == "ldblquote" || word == "rdblquote") {
            appendText(word == "ldblquote" ? QStringLiteral("\u201C") : QStringLiteral("\u201D"));
        }
        return next;
    }

    void unicodeCharacter(int value)
    {
        char16_t unit = char16_t(value < 0 ? value + 65536 : value);
        if (QChar::isHighSurrogate(unit)) {
            pendingHighSurrogate_ = unit;
            return;
        }
        if (QChar::isLowSurrogate(unit) && pendingHighSurrogate_) {
            const char16_t pair[2] = {*pendingHighSurrogate_, unit};
            pendingHighSurrogate_.reset();
            appendText(QString(reinterpret_cast<const QChar *>(pair), 2));
            return;
        }
        pendingHighSurrogate_.reset();
        if (!QChar::isSurrogate(unit))
            appendText(QString(QChar(unit)));
    }

    // Skips the ANSI stand-in characters after \uN: whole characters, \'hh counting as one.
    qsizetype skipFallback(qsizetype at)
    {
        int remaining = group().unicodeSkip;
        qsizetype i = at;
        while (remaining > 0 && i < rtf_.size()) {
            const char character = rtf_.at(i);
            if (character == '{' || character == '}')
                break;
            if (character == '\\') {
                if (i + 1 < rtf_.size() && rtf_.at(i + 1) == '\'')
                    i += 4;
                else
                    break;
            } else {
                ++i;
            }
            --remaining;
        }
        return i;
    }

    void appendBytes(const QByteArray &bytes)
    {
        if (group().skipped)
            return;
        pendingBytes_ += bytes;
    }

    void flushBytes()
    {
        if (pendingBytes_.isEmpty())
            return;
        if (decoderCodePage_ != codePage_) {
            // Code page 65001 is UTF-8; others are asked for by their "windows-" name, 1252 as
            // "windows-1252". Where Qt has no decoder for the name, the bytes are read as Latin-1
            // below.
            const QByteArray name = codePage_ == 65001 ? QByteArray("UTF-8") : "windows-" + QByteArray::number(codePage_);
            decoder_ = QStringDecoder(name.constData());
            decoderCodePage_ = codePage_;
        }
        const QString text = decoder_.isValid() ? decoder_.decode(pendingBytes_) : QString::fromLatin1(pendingBytes_);
        pendingBytes_.clear();
        appendDecoded(text);
    }

    void appendText(const QString &text)
    {
        if (group().skipped)
            return;
        // Bytes that came earlier must be decoded first, or this text would overtake them.
        flushBytes();
        appendDecoded(text);
    }

    void appendDecoded(const QString &text)
    {
        if (text.isEmpty())
            return;
        // Once the table has a row, any text outside it sets tableDone_. Cells of a later table
        // then go into the paragraph text and no longer into the grid.
        const bool inTable = group().inTable && !tableDone_;
        if (!inTable && !document_.table.isEmpty())
            tableDone_ = true;
        (inTable ? cellText_ : paragraphText_) += text;
    }

    void appendParagraphBreak()
    {
        if (group().skipped)
            return;
        flushBytes();
        // Within a cell a paragraph break is a line feed in its text; elsewhere it ends the
        // paragraph.
        if (group().inTable && !tableDone_)
            cellText_ += u'\n';
        else
            endParagraph();
    }

    void endParagraph()
    {
        flushBytes();
        // Empty paragraphs are not recorded, and they don't end the table either.
        if (!paragraphText_.isEmpty()) {
            if (!document_.table.isEmpty())
                tableDone_ = true;
            plainParagraphs_.append(paragraphText_);
            paragraphText_.clear();
        }
    }

    void beginTableRow()
    {
        flushBytes();
        group().inTable = true;
        if (tableDone_)
            return;
        // A row definition may be repeated after the row's cells, before \row. Leftover text is
        // thus discarded only while the row has no cell yet.
        if (rowCells_.isEmpty())
            cellText_.clear();
    }

    void endCell()
    {
        flushBytes();
        if (tableDone_)
            return;
        QString text = cellText_;
        while (text.endsWith(u'\n'))
            text.chop(1);
        rowCells_.append(text);
        // Each cell is also a line of the plain text, so that text is complete without the table.
        plainParagraphs_.append(text);
        cellText_.clear();
        // Setting tooLarge also stops the loop in run().
        if (rowCells_.size() > limits_.maximumColumns)
            document_.tooLarge = true;
    }

    void endRow()
    {
        flushBytes();
        if (tableDone_)
            return;
        // Text after the last \cell becomes a cell of its own instead of leaking into the next
        // row.
        if (!cellText_.isEmpty())
            endCell();
        document_.table.append(rowCells_);
        rowCells_.clear();
        if (document_.table.size() > limits_.maximumRows)
            document_.tooLarge = true;
    }

    void finishTable()
    {
        // Keeps the finished cells of a row that the data broke off before its \row.
        if (!rowCells_.isEmpty() && !tableDone_)
            document_.table.append(rowCells_);
        document_.table.removeIf([](const QStringList &row) { return row.isEmpty(); });
        // A table over the limits is given up as a whole, while the plain text gathered until then
        // stays.
        if (document_.tooLarge)
            document_.table.clear();
    }

    const QByteArray &rtf_;
    RtfTableReader::Limits limits_;
    std::vector<RtfGroupState> groups_;
    RtfTableReader::Document document_;
    QByteArray pendingBytes_;
    QString cellText_;
    QString paragraphText_;
    QStringList plainParagraphs_;
    QStringList rowCells_;
    std::optional<char16_t> pendingHighSurrogate_;
    int codePage_ = 1252;
    // Made again only when the document names another code page.
    QStringDecoder decoder_;
    // Differs from the initial code page, so the first flush makes a decoder.
    int decoderCodePage_ = -1;
    // True from an opening brace until the next byte or control has been handled: a destination
    // word counts as one just there.
    bool atGroupStart_ = false;
    bool tableDone_ = false;
};

} // namespace

// Data that doesn't look like RTF gives an empty document: no rows, no text and tooLarge not set
// by any parsing.
RtfTableReader::Document RtfTableReader::read(const QByteArray &rtf, Limits limits)
{
    if (!looksLikeRtf(rtf))
        return {};
    return RtfTableParser(rtf, limits).run();
}

} // namespace qw
