/*
 * Reads HTML in one forward pass, without building a document tree. walkHtml splits the string
 * into text runs, entities and tags and hands them to two callbacks. Those of readTable keep the
 * state of the table being read (depth, open cell, grid), while those of plainText write one
 * running text. Both gather their characters in HtmlCellText, which decides about blanks and line
 * feeds, so cells and prose collapse whitespace alike. Missing end tags and cut input are
 * tolerated: what is still open gets closed by the next tag or at the end.
 */
#include "tables/HtmlTableReader.h"

#include <QHash>

#include <optional>

namespace qw {

namespace {

// The entities of HTML 4's Latin-1 range (U+00A0 to U+00FF, in order) and a few more that office suites
// write.
const QHash<QString, char32_t> &namedHtmlEntities()
{
    static const QHash<QString, char32_t> entities = [] {
        static const char *const latin1Names[] = {
            "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy",
            "ordf", "laquo", "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3",
            "acute", "micro", "para", "middot", "cedil", "sup1", "ordm", "raquo", "frac14", "frac12",
            "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde", "Auml", "Aring", "AElig", "Ccedil",
            "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute", "Icirc", "Iuml", "ETH", "Ntilde",
            "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc",
            "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring",
            "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml",
            "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave",
            "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml",
        };
        QHash<QString, char32_t> table = {
            {QStringLiteral("amp"), U'&'},          {QStringLiteral("lt"), U'<'},
            {QStringLiteral("gt"), U'>'},           {QStringLiteral("quot"), U'"'},
            {QStringLiteral("apos"), U'\''},        {QStringLiteral("ndash"), U'\u2013'},
            {QStringLiteral("mdash"), U'\u2014'},   {QStringLiteral("euro"), U'\u20AC'},
            {QStringLiteral("hellip"), U'\u2026'},  {QStringLiteral("lsquo"), U'\u2018'},
            {QStringLiteral("rsquo"), U'\u2019'},   {QStringLiteral("ldquo"), U'\u201C'},
            {QStringLiteral("rdquo"), U'\u201D'},   {QStringLiteral("bull"), U'\u2022'},
        };
        // The names above stand in code point order without a gap, so counting up gives each its
        // character: "nbsp" gets U+00A0, "iexcl" U+00A1, and the last, "yuml", U+00FF. A name
        // added or removed in the middle would shift those after it.
        char32_t code = 0xA0;
        for (const char *name : latin1Names)
            table.insert(QString::fromLatin1(name), code++);
        return table;
    }();
    return entities;
}

// The character an entity starting at `at` (the '&') stands for, and the entity's length; nothing for
// an ampersand that starts no entity.
std::optional<std::pair<QString, qsizetype>> htmlEntityAt(const QString &html, qsizetype at)
{
    // No entity is longer than this; looking further for its ';' would make a run of ampersands quadratic.
    constexpr qsizetype longestEntity = 12;
    // The position counts from the character after the '&'. For "&amp;" at 0 the ';' is found at
    // 3, so end is 4, the name is "amp" and the returned length is 5, both delimiters included.
    const qsizetype semicolon = QStringView(html).mid(at + 1, longestEntity).indexOf(u';');
    if (semicolon < 0)
        return std::nullopt;
    const qsizetype end = at + 1 + semicolon;
    const QString name = html.mid(at + 1, end - at - 1);
    char32_t code = 0;
    if (name.startsWith(u'#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
        const uint value = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
        // Zero, values above the Unicode range and surrogates are no characters. Returning nothing
        // makes the caller show the ampersand as it stands, and the rest follows as ordinary text.
        if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt;
        code = value;
    } else if (auto found = namedHtmlEntities().constFind(name); found != namedHtmlEntities().constEnd()) {
        code = *found;
    } else {
        return std::nullopt;
    }
    return std::pair{QString::fromUcs4(&code, 1), end - at + 1};
}

// One cell's text as HTML shows it: whitespace runs collapse to one blank, and line feeds from <br> or
// paragraph ends stay, without blanks around them.
class HtmlCellText
{
public:
    // A whitespace character is not written but remembered, and the next visible character writes
    // one blank for the whole run. "a \n b" thus becomes "a b", and blanks at the start of the
    // text or after a line feed vanish. U+00A0 counts as a space for Qt but must not collapse,
    // hence the exception.
    void appendText(QStringView text)
    {
        for (QChar character : text) {
            if (character.isSpace() && character != QChar(0x00A0)) {
                pendingSpace_ = !text_.isEmpty() && !text_.endsWith(u'\n');
            } else {
                flushSpace();
                text_ += character;
            }
        }
    }
    // Takes characters as they are, for text that came from an entity or is a separator: a blank
    // written as &#32; or a tab survives here, where appendText would collapse it.
    void appendCharacters(const QString &characters)
    {
        flushSpace();
        text_ += characters;
    }
    void lineBreak()
    {
        // Forgetting the waiting blank keeps it from being written before or after the line feed.
        pendingSpace_ = false;
        text_ += u'\n';
    }
    void paragraphEnd()
    {
        // Adds nothing to an empty text or after a line feed, so nested ends such as </p></div>
        // give one line feed, not two.
        if (!text_.isEmpty() && !text_.endsWith(u'\n'))
            lineBreak();
    }
    // Hands over the text and leaves the object empty for the next cell. Line feeds at the end are
    // cut, and a blank still waiting is dropped.
    QString take()
    {
        while (text_.endsWith(u'\n'))
            text_.chop(1);
        QString result = text_;
        text_.clear();
        pendingSpace_ = false;
        return result;
    }

private:
    void flushSpace()
    {
        if (pendingSpace_)
            text_ += u' ';
        pendingSpace_ = false;
    }
    QString text_;
    bool pendingSpace_ = false;
};

struct HtmlTag
{
    QString name; // lower case, without '/'
    bool closing = false;
    int columnSpan = 1;
    qsizetype end = 0; // index after '>'
};

// Reads the number after "colspan", skipping blanks, the equals sign and quotes: colspan="3" gives
// 3. A value without digits reads as 0 and becomes 1, like a missing attribute. At most four
// digits are read, so the number can't overflow, and 9999 is held at 1000, which bounds the empty
// texts one cell can add.
int htmlColumnSpan(const QString &attributes)
{
    static const QString key = QStringLiteral("colspan");
    const qsizetype at = attributes.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0)
        return 1;
    qsizetype i = at + key.size();
    while (i < attributes.size() && (attributes.at(i).isSpace() || attributes.at(i) == u'=' || attributes.at(i) == u'"'
                                     || attributes.at(i) == u'\''))
        ++i;
    qsizetype digits = i;
    while (digits < attributes.size() && attributes.at(digits).isDigit() && digits - i < 4)
        ++digits;
    const int span = attributes.mid(i, digits - i).toInt();
    return std::clamp(span, 1, 1000);
}

std::optional<HtmlTag> htmlTagAt(const QString &html, qsizetype at)
{
    // Without a '>' there is no tag, and walkHtml stops there.
    const qsizetype end = html.indexOf(u'>', at);
    if (end < 0)
        return std::nullopt;
    HtmlTag tag;
    tag.end = end + 1;
    qsizetype i = at + 1;
    if (i < end && html.at(i) == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    // The name ends at the first other character, so "<br/>" gives "br" and "</TD >" a closing
    // "td". The text from there to the '>' holds the attributes.
    while (i < end && (html.at(i).isLetterOrNumber() || html.at(i) == u'!' || html.at(i) == u'-'))
        ++i;
    tag.name = html.mid(nameStart, i - nameStart).toLower();
    if (tag.name == u"td" || tag.name == u"th")
        tag.columnSpan = htmlColumnSpan(html.mid(i, end - i));
    return tag;
}

bool isHtmlParagraphTag(const QString &name)
{
    return name == u"p" || name == u"div" || name == u"li" || name == u"h1" || name == u"h2" || name == u"h3";
}

// Walks the HTML once, calling back for text, characters from entities and tags; skips comments, the head,
// styles and scripts.
template<typename OnText, typename OnTag>
void walkHtml(const QString &html, OnText onText, OnTag onTag)
{
    qsizetype i = 0;
    const qsizetype size = html.size();
    // Each branch moves i forward or returns, which is what ends the loop; a new branch must do so
    // too.
    while (i < size) {
        const QChar character = html.at(i);
        if (character == u'<') {
            if (html.mid(i, 4) == u"<!--") {
                const qsizetype close = html.indexOf(QStringLiteral("-->"), i + 4);
                // A comment that is never closed takes the rest of the HTML with it.
                i = close < 0 ? size : close + 3;
                continue;
            }
            std::optional<HtmlTag> tag = htmlTagAt(html, i);
            if (!tag)
                return;
            i = tag->end;
            if (!tag->closing && (tag->name == u"style" || tag->name == u"script" || tag->name == u"head"
                                  || tag->name == u"title")) {
                // Jumps straight to the end tag, because a '<' or '&' inside a script or style is
                // not markup. Without an end tag the rest is skipped.
                const qsizetype close = html.indexOf(QStringLiteral("</") + tag->name, i, Qt::CaseInsensitive);
                const qsizetype closeEnd = close < 0 ? -1 : html.indexOf(u'>', close);
                i = closeEnd < 0 ? size : closeEnd + 1;
                continue;
            }
            onTag(*tag);
        } else if (character == u'&') {
            if (std::optional<std::pair<QString, qsizetype>> entity = htmlEntityAt(html, i)) {
                // The second argument marks characters to be taken literally, so a blank from an
                // entity isn't collapsed.
                onText(entity->first, true);
                i += entity->second;
            } else {
                onText(QStringLiteral("&"), true);
                ++i;
            }
        } else {
            // A run reaches to the next '<' or '&' and is passed on whole. Whitespace split
            // between two runs still collapses to one blank, since HtmlCellText remembers it
            // across calls.
            qsizetype next = i;
            while (next < size && html.at(next) != u'<' && html.at(next) != u'&')
                ++next;
            onText(html.mid(i, next - i), false);
            i = next;
        }
    }
}

} // namespace

HtmlTableReader::Table HtmlTableReader::readTable(const QString &html, Limits limits)
{
    QList<QStringList> grid;
    HtmlCellText cell;
    // 1 inside the outermost table, the one level at which rows and cells are recognised; higher
    // inside nested tables, 0 outside.
    int tableDepth = 0;
    bool inCell = false;
    bool tableDone = false;
    bool tooLarge = false;
    int pendingSpan = 1;
    // Does nothing when no cell is open, so each tag that could end a cell may call it without
    // asking first. A cell with a column span of 3 adds its text and two empty texts, which keeps
    // later cells in their columns.
    auto endCell = [&] {
        if (!inCell || grid.isEmpty())
            return;
        QStringList &row = grid.last();
        row.append(cell.take());
        for (int covered = 1; covered < pendingSpan; ++covered)
            row.append(QString());
        if (row.size() > limits.maximumColumns)
            tooLarge = true;
        inCell = false;
    };
    walkHtml(
        html,
        [&](const QString &text, bool literal) {
            if (!inCell || tableDone)
                return;
            literal ? cell.appendCharacters(text) : cell.appendText(text);
        },
        [&](const HtmlTag &tag) {
            if (tableDone || tooLarge)
                return;
            if (tag.name == u"table") {
                if (!tag.closing) {
                    ++tableDepth;
                } else if (--tableDepth <= 0) {
                    endCell();
                    tableDone = !grid.isEmpty();
                    tableDepth = 0;
                }
                return;
            }
            // Inside a nested table the tags neither start nor end cells of the grid. They leave
            // just line feeds in the outer cell, one at the end of each nested row that has text.
            if (tableDepth != 1) {
                if (inCell && tag.name == u"br")
                    cell.lineBreak();
                else if (inCell && (tag.name == u"tr" || isHtmlParagraphTag(tag.name)) && tag.closing)
                    cell.paragraphEnd();
                return;
            }
            if (tag.name == u"tr") {
                // Both <tr> and </tr> close an open cell, so HTML that leaves out </td> reads the
                // same.
                endCell();
                if (!tag.closing) {
                    grid.append(QStringList());
                    if (grid.size() > limits.maximumRows)
                        tooLarge = true;
                }
            } else if (tag.name == u"td" || tag.name == u"th") {
                endCell();
                if (!tag.closing) {
                    // A cell before any <tr> gets a row of its own.
                    if (grid.isEmpty())
                        grid.append(QStringList());
                    inCell = true;
                    pendingSpan = tag.columnSpan;
                }
            } else if (inCell && tag.name == u"br") {
                cell.lineBreak();
            } else if (inCell && isHtmlParagraphTag(tag.name) && tag.closing) {
                cell.paragraphEnd();
            }
        });
    // Closes a cell that the HTML broke off in; after a complete table no cell is open and this
    // does nothing.
    endCell();
    if (tooLarge)
        return {{}, true};
    // Removes rows that had no cell at all. A row of empty cells stays, since it holds empty
    // texts. The removed rows have already counted towards maximumRows.
    grid.removeIf([](const QStringList &row) { return row.isEmpty(); });
    return {std::move(grid), false};
}

// Table markup still leaves a trace in prose: a cell's end becomes a tab and a row's end a line
// feed. "<tr><td>a</td><td>b</td></tr>" gives "a", a tab, "b" and a tab; take() cuts the line feed
// after them but not the tab.
QString HtmlTableReader::plainText(const QString &html)
{
    HtmlCellText text;
    walkHtml(
        html, [&](const QString &part, bool literal) { literal ? text.appendCharacters(part) : text.appendText(part); },
        [&](const HtmlTag &tag) {
            if (tag.name == u"br")
                text.lineBreak();
            else if (tag.closing && (isHtmlParagraphTag(tag.name) || tag.name == u"tr"))
                text.paragraphEnd();
            else if (tag.closing && (tag.name == u"td" || tag.name == u"th"))
                text.appendCharacters(QStringLiteral("\t"));
        });
    return text.take();
}

} // namespace qw
