#include "platform/text/RtfReader.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <vector>

namespace qw {

namespace {

// Where the text of a group goes.
enum class RtfDestination { text, skipped, fontTable, colorTable, fieldInstruction };

// The character properties in force, as the RTF states them: fonts and colours as indexes into its tables.
struct RtfCharacterState
{
    std::optional<int> font;
    std::optional<int> halfPoints;
    std::optional<int> foreground;
    std::optional<int> background;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool hidden = false;

    friend bool operator==(const RtfCharacterState &, const RtfCharacterState &) = default;
};

struct RtfGroupState
{
    RtfDestination destination = RtfDestination::text;
    // The group began with "\*": a destination that readers which do not know it skip.
    bool starred = false;
    int unicodeSkip = 1;
    bool inTable = false;
    RtfCharacterState character;
    // The target of the HYPERLINK field whose shown text this group is.
    QString link;
};

// A run of read text before the font and colour tables are applied to it.
struct RtfStatedRun
{
    QString text;
    RtfCharacterState character;
    QString link;
};

const QSet<QByteArray> &skippedRtfDestinations()
{
    static const QSet<QByteArray> destinations = {
        "stylesheet", "info",   "pict",      "header", "headerl",  "headerr", "footer", "footerl", "footerr",
        "footnote",   "object", "themedata", "colorschememapping", "datastore", "latentstyles", "listtable",
        "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "filetbl", "revtbl", "pgdsctbl", "shp",
        "nonshppict", "template", "xe", "tc",
        // What a writer adds for readers that cannot show nested tables; the nested cells are read instead.
        "nonesttables",
    };
    return destinations;
}

bool isRtfSyntax(char character)
{
    return character == '{' || character == '}' || character == '\\' || character == '\r' || character == '\n';
}

// Control characters in RTF text (raw, as \'hh or as \uN) mean nothing it can show: a word processor's
// clipboard form may end with a NUL byte after the document. A tab means a tab, as \tab does.
bool isMeaninglessControl(QChar character)
{
    return character.category() == QChar::Other_Control && character != u'\t';
}

// Font sizes beyond these (in half points) are no size a text shows; such a size is left unstated.
constexpr int smallestRtfHalfPoints = 2;
constexpr int largestRtfHalfPoints = 3276;

// The target of a field instruction such as `HYPERLINK "https://example.org" \l "part"`; empty for
// any other field.
QString rtfHyperlinkTarget(const QString &instruction)
{
    const QString trimmed = instruction.trimmed();
    if (!trimmed.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return {};
    const QString rest = trimmed.mid(9).trimmed();
    if (rest.startsWith(u'"')) {
        const qsizetype end = rest.indexOf(u'"', 1);
        return end < 0 ? QString() : rest.mid(1, end - 1).trimmed();
    }
    return rest.section(u' ', 0, 0);
}

class RtfParser
{
public:
    enum class Reading { tableAndPlainText, paragraphs };

    RtfParser(const QByteArray &rtf, RtfReader::Limits limits, Reading reading)
        : rtf_(rtf), limits_(limits), formatted_(reading == Reading::paragraphs)
    {
    }

    RtfReader::Document run()
    {
        groups_.push_back({});
        qsizetype i = 0;
        const qsizetype size = rtf_.size();
        while (i < size && !document_.tooLarge) {
            const char character = rtf_.at(i);
            if (character == '{') {
                if (int(groups_.size()) >= limits_.maximumDepth)
                    break;
                flushBytes();
                groups_.push_back(groups_.back());
                group().starred = false;
                atGroupStart_ = true;
                ++i;
                continue;
            }
            if (character == '}') {
                if (groups_.size() <= 1)
                    break;
                flushBytes();
                groups_.pop_back();
                atGroupStart_ = false;
                ++i;
                continue;
            }
            if (character == '\\') {
                i = controlAt(i);
                continue;
            }
            // Line ends in RTF are no text: a group's destination may follow one.
            if (character == '\r' || character == '\n') {
                ++i;
                continue;
            }
            atGroupStart_ = false;
            // The characters up to the next line end or control are text.
            const qsizetype textEnd = std::find_if(rtf_.begin() + i, rtf_.end(), isRtfSyntax) - rtf_.begin();
            appendBytes(QByteArrayView(rtf_).sliced(i, textEnd - i));
            i = textEnd;
        }
        endParagraph();
        finishTable();
        if (!formatted_)
            document_.plainText = plainParagraphs_.join(u'\n');
        return std::move(document_);
    }

    bool picturesSeen() const { return picturesSeen_; }

    // The paragraphs read, with the fonts and colours the tables name; a final empty one left out.
    QList<RtfReader::Paragraph> paragraphs() const
    {
        QList<RtfReader::Paragraph> paragraphs;
        paragraphs.reserve(statedParagraphs_.size() + 1);
        for (const QList<RtfStatedRun> &stated : statedParagraphs_)
            paragraphs.append(formattedParagraph(stated));
        if (!runs_.isEmpty())
            paragraphs.append(formattedParagraph(runs_));
        return paragraphs;
    }

private:
    RtfGroupState &group() { return groups_.back(); }

    // Reads the control word or symbol at `at`; answers where reading goes on. A group's first control
    // word may name its destination, also after "\*".
    qsizetype controlAt(qsizetype at)
    {
        const qsizetype size = rtf_.size();
        qsizetype i = at + 1;
        if (i >= size)
            return size;
        const char next = rtf_.at(i);
        if (!std::isalpha(static_cast<unsigned char>(next))) {
            if (next == '*') {
                group().starred = atGroupStart_;
                return i + 1;
            }
            atGroupStart_ = false;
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
        if (i < size && rtf_.at(i) == ' ')
            ++i;
        const bool destinationWord = atGroupStart_;
        atGroupStart_ = false;
        flushBytes();
        if (destinationWord && enterDestination(word))
            return i;
        return controlWord(word, parameter, i);
    }

    // Whether the word, at the start of a group, named what becomes of the group's text.
    bool enterDestination(const QByteArray &word)
    {
        picturesSeen_ = picturesSeen_ || word == "pict";
        RtfDestination destination = group().destination;
        if (word == "fonttbl")
            destination = RtfDestination::fontTable;
        else if (word == "colortbl")
            destination = RtfDestination::colorTable;
        else if (word == "fldinst")
            destination = RtfDestination::fieldInstruction;
        else if (group().starred || skippedRtfDestinations().contains(word))
            destination = RtfDestination::skipped;
        else if (word == "fldrslt")
            group().link = rtfHyperlinkTarget(fieldInstruction_);
        else
            return false;
        if (destination == RtfDestination::fieldInstruction && group().destination != destination)
            fieldInstruction_.clear();
        group().destination = destination;
        return true;
    }

    qsizetype controlSymbol(char symbol, qsizetype next)
    {
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            appendBytes(QByteArrayView(&symbol, 1));
            return next;
        case '~':
            appendText(QStringLiteral("\u00A0"));
            return next;
        case '_':
            appendText(QStringLiteral("\u2011"));
            return next;
        case '\'': {
            bool ok = false;
            const int value = rtf_.mid(next, 2).toInt(&ok, 16);
            const char byte = char(value);
            if (ok)
                appendBytes(QByteArrayView(&byte, 1));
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
        // A skipped destination is left out whole: its words neither add text nor end cells and rows.
        if (group().destination == RtfDestination::skipped)
            return next;
        if (tableWord(word, parameter) || characterWord(word, parameter))
            return next;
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
            if (formatted_)
                appendParagraphBreak();
            else
                appendText(QStringLiteral("\n"));
        } else if (word == "tab") {
            appendText(QStringLiteral("\t"));
        } else if (word == "pard") {
            if (!formatted_)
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

    // The words of the font and colour tables.
    bool tableWord(const QByteArray &word, std::optional<int> parameter)
    {
        if (group().destination == RtfDestination::fontTable && word == "f") {
            tableFont_ = parameter;
            tableEntry_.clear();
            return true;
        }
        if (group().destination != RtfDestination::colorTable)
            return false;
        const int component = std::clamp(parameter.value_or(0), 0, 255);
        if (word == "red")
            tableColor_.setRed(component);
        else if (word == "green")
            tableColor_.setGreen(component);
        else if (word == "blue")
            tableColor_.setBlue(component);
        else
            return false;
        colorStated_ = true;
        return true;
    }

    bool characterWord(const QByteArray &word, std::optional<int> parameter)
    {
        RtfCharacterState &character = group().character;
        // A toggle without a parameter, or with one other than 0, switches the property on.
        const bool on = parameter.value_or(1) != 0;
        if (word == "plain")
            character = {};
        else if (word == "b")
            character.bold = on;
        else if (word == "i")
            character.italic = on;
        else if (word == "strike" || word == "striked")
            character.strikethrough = on;
        else if (word == "ulnone")
            character.underline = false;
        else if (word.startsWith("ul") && word != "ulc")
            character.underline = on;
        else if (word == "v")
            character.hidden = on;
        else if (word == "f" && parameter)
            character.font = *parameter;
        else if (word == "fs" && parameter)
            character.halfPoints = *parameter >= smallestRtfHalfPoints && *parameter <= largestRtfHalfPoints
                                       ? parameter
                                       : std::nullopt;
        else if (word == "cf")
            character.foreground = parameter;
        else if (word == "cb" || word == "highlight")
            character.background = parameter;
        else
            return false;
        return true;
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
        if (!QChar::isSurrogate(unit) && !isMeaninglessControl(QChar(unit)))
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

    // Text of the group that nobody reads: skipped destinations and hidden text.
    bool textIsLeftOut()
    {
        return group().destination == RtfDestination::skipped
               || (group().destination == RtfDestination::text && group().character.hidden);
    }

    void appendBytes(QByteArrayView bytes)
    {
        if (textIsLeftOut())
            return;
        pendingBytes_ += bytes;
    }

    void flushBytes()
    {
        if (pendingBytes_.isEmpty())
            return;
        if (decoderCodePage_ != codePage_) {
            const QByteArray name = codePage_ == 65001 ? QByteArray("UTF-8") : "windows-" + QByteArray::number(codePage_);
            decoder_ = QStringDecoder(name.constData());
            decoderCodePage_ = codePage_;
        }
        QString text = decoder_.isValid() ? decoder_.decode(pendingBytes_) : QString::fromLatin1(pendingBytes_);
        pendingBytes_.clear();
        text.removeIf(isMeaninglessControl);
        appendDecoded(text);
    }

    void appendText(const QString &text)
    {
        if (textIsLeftOut())
            return;
        flushBytes();
        appendDecoded(text);
    }

    void appendDecoded(const QString &text)
    {
        if (text.isEmpty())
            return;
        switch (group().destination) {
        case RtfDestination::skipped: return;
        case RtfDestination::fontTable: appendToFontTable(text); return;
        case RtfDestination::colorTable: appendToColorTable(text); return;
        case RtfDestination::fieldInstruction: fieldInstruction_ += text; return;
        case RtfDestination::text: break;
        }
        if (formatted_) {
            appendRun(text);
            return;
        }
        const bool inCell = inTableCell();
        if (!inCell && !document_.table.isEmpty())
            tableDone_ = true;
        (inCell ? cellText_ : paragraphText_) += text;
    }

    void appendRun(const QString &text)
    {
        if (!runs_.isEmpty() && runs_.back().character == group().character && runs_.back().link == group().link)
            runs_.back().text += text;
        else
            runs_.append({text, group().character, group().link});
    }

    // "Name;" ends the entry of the font the last \fN numbered.
    void appendToFontTable(const QString &text)
    {
        for (const QChar character : text) {
            if (character != u';') {
                tableEntry_ += character;
                continue;
            }
            if (tableFont_)
                fonts_.insert(*tableFont_, tableEntry_.trimmed());
            tableEntry_.clear();
        }
    }

    // Each ";" ends an entry: the colour its \red \green \blue stated, or the automatic colour.
    void appendToColorTable(const QString &text)
    {
        for (const QChar character : text) {
            if (character != u';')
                continue;
            colors_.append(colorStated_ ? std::optional<QColor>(tableColor_) : std::nullopt);
            tableColor_ = QColor(0, 0, 0);
            colorStated_ = false;
        }
    }

    void appendParagraphBreak()
    {
        if (textIsLeftOut() || group().destination != RtfDestination::text)
            return;
        flushBytes();
        if (formatted_)
            endFormattedParagraph();
        else if (inTableCell())
            cellText_ += u'\n';
        else
            endParagraph();
    }

    // Text between a row's start and its end belongs to its cells, also where a paragraph of a cell
    // begins with \pard and leaves out \intbl (as pandoc writes cells).
    bool inTableCell() { return (group().inTable || rowOpen_) && !tableDone_; }

    void endFormattedParagraph()
    {
        statedParagraphs_.append(std::move(runs_));
        runs_.clear();
        ++paragraphsInCell_;
        if (statedParagraphs_.size() > limits_.maximumParagraphs)
            document_.tooLarge = true;
    }

    void endParagraph()
    {
        flushBytes();
        if (formatted_ || paragraphText_.isEmpty())
            return;
        if (!document_.table.isEmpty())
            tableDone_ = true;
        plainParagraphs_.append(paragraphText_);
        paragraphText_.clear();
    }

    void beginTableRow()
    {
        group().inTable = true;
        rowOpen_ = true;
        paragraphsInCell_ = 0;
        if (tableDone_ || formatted_)
            return;
        if (rowCells_.isEmpty())
            cellText_.clear();
    }

    // A cell is one paragraph or more; an empty cell is an empty paragraph.
    void endCell()
    {
        if (formatted_) {
            if (!runs_.isEmpty() || paragraphsInCell_ == 0)
                endFormattedParagraph();
            paragraphsInCell_ = 0;
            return;
        }
        if (tableDone_)
            return;
        QString text = cellText_;
        while (text.endsWith(u'\n'))
            text.chop(1);
        rowCells_.append(text);
        plainParagraphs_.append(text);
        cellText_.clear();
        if (rowCells_.size() > limits_.maximumColumns)
            document_.tooLarge = true;
    }

    void endRow()
    {
        rowOpen_ = false;
        if (formatted_) {
            if (!runs_.isEmpty())
                endFormattedParagraph();
            paragraphsInCell_ = 0;
            return;
        }
        if (tableDone_)
            return;
        if (!cellText_.isEmpty())
            endCell();
        appendRow();
    }

    // Every row of the table passes the limit, also one whose cells ended but whose \row never came.
    void appendRow()
    {
        document_.table.append(rowCells_);
        rowCells_.clear();
        if (document_.table.size() > limits_.maximumRows)
            document_.tooLarge = true;
    }

    void finishTable()
    {
        if (!rowCells_.isEmpty() && !tableDone_)
            appendRow();
        document_.table.removeIf([](const QStringList &row) { return row.isEmpty(); });
        if (document_.tooLarge)
            document_.table.clear();
    }

    QTextCharFormat formatOf(const RtfCharacterState &character, const QString &link) const
    {
        QTextCharFormat format;
        if (character.font)
            if (const QString family = fonts_.value(*character.font); !family.isEmpty())
                format.setFontFamilies(QStringList{family});
        if (character.halfPoints)
            format.setFontPointSize(*character.halfPoints / 2.0);
        if (character.bold)
            format.setFontWeight(QFont::Bold);
        if (character.italic)
            format.setFontItalic(true);
        if (character.underline)
            format.setFontUnderline(true);
        if (character.strikethrough)
            format.setFontStrikeOut(true);
        if (const std::optional<QColor> color = tableColor(character.foreground))
            format.setForeground(*color);
        if (const std::optional<QColor> color = tableColor(character.background))
            format.setBackground(*color);
        if (!link.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(link);
        }
        return format;
    }

    std::optional<QColor> tableColor(std::optional<int> index) const
    {
        if (!index || *index < 0 || *index >= colors_.size())
            return std::nullopt;
        return colors_.at(*index);
    }

    RtfReader::Paragraph formattedParagraph(const QList<RtfStatedRun> &stated) const
    {
        RtfReader::Paragraph paragraph;
        paragraph.reserve(stated.size());
        for (const RtfStatedRun &run : stated)
            paragraph.append({run.text, formatOf(run.character, run.link)});
        return paragraph;
    }

    const QByteArray &rtf_;
    RtfReader::Limits limits_;
    const bool formatted_;
    std::vector<RtfGroupState> groups_;
    RtfReader::Document document_;
    bool picturesSeen_ = false;
    QByteArray pendingBytes_;
    // Table and plain-text reading.
    QString cellText_;
    QString paragraphText_;
    QStringList plainParagraphs_;
    QStringList rowCells_;
    bool tableDone_ = false;
    bool rowOpen_ = false;
    // Paragraph reading: the finished paragraphs and the runs of the one being read.
    QList<QList<RtfStatedRun>> statedParagraphs_;
    QList<RtfStatedRun> runs_;
    qsizetype paragraphsInCell_ = 0;
    // The font and colour tables, and the entry being read of each.
    QHash<int, QString> fonts_;
    std::optional<int> tableFont_;
    QString tableEntry_;
    QList<std::optional<QColor>> colors_;
    QColor tableColor_{0, 0, 0};
    bool colorStated_ = false;
    QString fieldInstruction_;
    std::optional<char16_t> pendingHighSurrogate_;
    int codePage_ = 1252;
    // Made again only when the document names another code page.
    QStringDecoder decoder_;
    int decoderCodePage_ = -1;
    bool atGroupStart_ = false;
};

} // namespace

RtfReader::Document RtfReader::read(const QByteArray &rtf, Limits limits)
{
    if (!looksLikeRtf(rtf))
        return {};
    return RtfParser(rtf, limits, RtfParser::Reading::tableAndPlainText).run();
}

std::optional<RtfReader::FormattedText> RtfReader::readParagraphs(const QByteArray &rtf, Limits limits)
{
    if (!looksLikeRtf(rtf))
        return std::nullopt;
    RtfParser parser(rtf, limits, RtfParser::Reading::paragraphs);
    if (parser.run().tooLarge)
        return std::nullopt;
    FormattedText text{parser.paragraphs(), parser.picturesSeen()};
    if (text.paragraphs.size() > limits.maximumParagraphs)
        return std::nullopt;
    return text;
}

} // namespace qw
