#include "text/PastedHtml.h"

#include "text/PastedText.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace qw {

namespace {

// One piece of HTML as it is written: text, a tag, or a comment or declaration (which has no name).
struct HtmlPiece
{
    enum class Kind { text, tag, other };
    Kind kind = Kind::text;
    QStringView source;
    // A tag's element name in lower case, whether it ends the element, and what follows the name.
    QString name;
    bool closing = false;
    QStringView tail;
};

// Cuts HTML into its pieces in one pass. A tag or comment that is never ended is text.
class HtmlPieces
{
public:
    explicit HtmlPieces(QStringView html) : html_(html) {}

    std::optional<HtmlPiece> next()
    {
        if (at_ >= html_.size())
            return std::nullopt;
        const qsizetype tagStart = html_.indexOf(u'<', at_);
        if (tagStart != at_)
            return textUpTo(tagStart < 0 ? html_.size() : tagStart);
        const bool comment = html_.mid(tagStart, 4) == u"<!--";
        const qsizetype tagEnd = comment ? html_.indexOf(u"-->", tagStart + 4) : html_.indexOf(u'>', tagStart);
        if (tagEnd < 0)
            return textUpTo(html_.size());
        at_ = tagEnd + (comment ? 3 : 1);
        HtmlPiece piece;
        piece.kind = HtmlPiece::Kind::other;
        piece.source = html_.mid(tagStart, at_ - tagStart);
        const QStringView tag = piece.source;
        piece.closing = tag.size() > 1 && tag.at(1) == u'/';
        const qsizetype nameStart = piece.closing ? 2 : 1;
        qsizetype nameEnd = nameStart;
        while (nameEnd < tag.size() && tag.at(nameEnd).isLetterOrNumber())
            ++nameEnd;
        piece.name = tag.mid(nameStart, nameEnd - nameStart).toString().toLower();
        piece.tail = tag.mid(nameEnd);
        if (!comment && !piece.name.isEmpty())
            piece.kind = HtmlPiece::Kind::tag;
        return piece;
    }

private:
    HtmlPiece textUpTo(qsizetype end)
    {
        HtmlPiece piece;
        piece.source = html_.mid(at_, end - at_);
        at_ = end;
        return piece;
    }

    QStringView html_;
    qsizetype at_ = 0;
};

// The elements that hold no text of their own and close themselves.
bool isVoidHtmlElement(QStringView name)
{
    static const QStringList names = {
        QStringLiteral("area"), QStringLiteral("base"), QStringLiteral("br"), QStringLiteral("col"),
        QStringLiteral("embed"), QStringLiteral("hr"), QStringLiteral("img"), QStringLiteral("input"),
        QStringLiteral("link"), QStringLiteral("meta"), QStringLiteral("param"), QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr"),
    };
    return names.contains(name);
}

// Elements that a following one of the same name closes when their end tag is left out.
bool closesItsSibling(QStringView name)
{
    return name == u"p" || name == u"li" || name == u"dt" || name == u"dd" || name == u"option";
}

// Elements whose start closes a paragraph whose end tag is left out.
bool closesAParagraph(QStringView name)
{
    static const QStringList names = {
        QStringLiteral("address"), QStringLiteral("blockquote"), QStringLiteral("dd"), QStringLiteral("div"),
        QStringLiteral("dl"), QStringLiteral("dt"), QStringLiteral("h1"), QStringLiteral("h2"),
        QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"),
        QStringLiteral("li"), QStringLiteral("ol"), QStringLiteral("p"), QStringLiteral("pre"),
        QStringLiteral("ul"),
    };
    return names.contains(name);
}

// The elements of a table's structure besides its rows and cells, which are left out.
bool isTableFraming(QStringView name)
{
    return name == u"tbody" || name == u"thead" || name == u"tfoot" || name == u"colgroup" || name == u"col";
}

bool isTableCell(QStringView name)
{
    return name == u"td" || name == u"th";
}

// Elements whose content is no text of the body.
bool holdsNoBodyText(QStringView name)
{
    return name == u"head" || name == u"style" || name == u"script" || name == u"title";
}

// The open elements while HTML is scanned, innermost last, with a count per name so that an end tag of an
// element that is not open costs nothing to find out.
class OpenHtmlElements
{
public:
    qsizetype depth() const { return qsizetype(names_.size()); }

    void open(const QString &name)
    {
        if (closesAParagraph(name) && !names_.empty() && names_.back() == u"p")
            popOne();
        if (closesItsSibling(name) && !names_.empty() && names_.back() == name)
            popOne();
        names_.push_back(name);
        ++counts_[name];
    }

    // Closes the innermost open element of that name and those inside it, as parsers do.
    void close(const QString &name)
    {
        if (counts_.value(name) == 0)
            return;
        while (!names_.empty()) {
            const bool found = names_.back() == name;
            popOne();
            if (found)
                return;
        }
    }

    // Whether an element of that name is open at `level` or inside it.
    bool isOpenFrom(qsizetype level, const QString &name) const
    {
        return counts_.value(name) > 0 && std::find(names_.begin() + std::min(level, depth()), names_.end(), name) != names_.end();
    }

    // Closes the elements open at `level` and inside it, and gives their end tags.
    QString closeFrom(qsizetype level)
    {
        QString endTags;
        while (depth() > level) {
            endTags += QStringLiteral("</") + names_.back() + u'>';
            popOne();
        }
        return endTags;
    }

private:
    void popOne()
    {
        --counts_[names_.back()];
        names_.pop_back();
    }

    std::vector<QString> names_;
    QHash<QString, int> counts_;
};

// Writes the HTML Qt is given. Outside tables every piece stays as it is. The outermost table becomes one
// paragraph per row, its cells separated by PastedHtml::cellSeparator (a span that keeps a tab costs Qt ten
// times as long to parse). The text of a cell stays inline: its paragraphs and line breaks become spaces,
// and so do the rows and cells of a table nested in it; its white space is collapsed and trimmed as a
// browser shows it, so no space stands beside a tab.
class HtmlFlattener
{
public:
    explicit HtmlFlattener(qsizetype size) { flat_.reserve(size); }

    QString takeResult() { return std::move(flat_); }

    void verbatim(QStringView source) { flat_ += source; }

    void text(QStringView source)
    {
        QString text = source.toString();
        text.remove(PastedHtml::cellSeparator);
        if (tableDepth_ == 0) {
            flat_ += text;
            return;
        }
        const QString trimmed = text.trimmed();
        if (!cellStart_) {
            // Between the tags of a table's rows and cells only white space is expected, and left out.
            if (!trimmed.isEmpty())
                flat_ += text;
            return;
        }
        if (trimmed.isEmpty()) {
            spacePending_ = spacePending_ || !text.isEmpty();
            return;
        }
        if (cellHasText_ && (spacePending_ || text.front().isSpace()))
            flat_ += u' ';
        flat_ += trimmed;
        cellHasText_ = true;
        spacePending_ = text.back().isSpace();
    }

    // False when the element opens past the limits.
    bool start(const HtmlPiece &tag)
    {
        const QString &name = tag.name;
        if (name == u"table") {
            spacePending_ = true;
            ++tableDepth_;
            return true;
        }
        if (tableDepth_ > 0 && isTableFraming(name))
            return true;
        if (name == u"tr" || isTableCell(name)) {
            if (tableDepth_ != 1) {
                spacePending_ = true;
                return true;
            }
            return name == u"tr" ? beginRow() : beginCell();
        }
        if (cellStart_ && (closesAParagraph(name) || name == u"br" || name == u"hr" || name == u"caption")) {
            spacePending_ = true;
            return true;
        }
        if (name == u"caption" && tableDepth_ == 1) {
            endRow();
            return startElement(QStringLiteral("div"), tag.tail);
        }
        return startElement(name, tag.tail);
    }

    void end(const HtmlPiece &tag)
    {
        const QString &name = tag.name;
        if (name == u"table") {
            if (tableDepth_ == 1)
                endRow();
            spacePending_ = true;
            tableDepth_ = std::max(tableDepth_ - 1, 0);
            return;
        }
        if (tableDepth_ > 0 && isTableFraming(name))
            return;
        if (name == u"tr" || isTableCell(name)) {
            if (tableDepth_ == 1)
                name == u"tr" ? endRow() : endCell();
            return;
        }
        if (cellStart_ && (closesAParagraph(name) || name == u"caption")) {
            spacePending_ = true;
            return;
        }
        const QString element = name == u"caption" && tableDepth_ == 1 ? QStringLiteral("div") : name;
        // An element opened outside the cell ends with the cell's paragraph, not inside the cell.
        if (cellStart_ && !elements_.isOpenFrom(*cellStart_, element))
            return;
        elements_.close(element);
        flat_ += u"</";
        flat_ += element;
        flat_ += tag.tail;
    }

private:
    bool startElement(const QString &element, QStringView tail)
    {
        flat_ += u'<';
        flat_ += element;
        flat_ += tail;
        if (isVoidHtmlElement(element) || tail.endsWith(u"/>"))
            return true;
        if (elements_.depth() >= PastedText::maximumHtmlDepth)
            return false;
        if (closesAParagraph(element) && ++paragraphs_ > PastedText::maximumHtmlParagraphs)
            return false;
        elements_.open(element);
        return true;
    }

    bool beginRow()
    {
        endRow();
        if (!startElement(QStringLiteral("div"), u">"))
            return false;
        rowStart_ = elements_.depth() - 1;
        cellsInRow_ = 0;
        return true;
    }

    void endRow()
    {
        endCell();
        if (rowStart_)
            flat_ += elements_.closeFrom(*rowStart_);
        rowStart_.reset();
    }

    bool beginCell()
    {
        if (!rowStart_ && !beginRow())
            return false;
        endCell();
        if (cellsInRow_++ > 0)
            flat_ += PastedHtml::cellSeparator;
        cellStart_ = elements_.depth();
        cellHasText_ = false;
        spacePending_ = false;
        return true;
    }

    void endCell()
    {
        if (cellStart_)
            flat_ += elements_.closeFrom(*cellStart_);
        cellStart_.reset();
    }

    QString flat_;
    OpenHtmlElements elements_;
    int paragraphs_ = 0;
    int tableDepth_ = 0;
    // Where the elements of the outermost table's open row and cell begin among the open elements.
    std::optional<qsizetype> rowStart_;
    std::optional<qsizetype> cellStart_;
    int cellsInRow_ = 0;
    bool cellHasText_ = false;
    bool spacePending_ = false;
};

} // namespace

bool PastedHtml::isTableAlone(const QString &html)
{
    HtmlPieces pieces(html);
    int tableDepth = 0;
    int tables = 0;
    QString skippedElement;
    while (const std::optional<HtmlPiece> piece = pieces.next()) {
        const bool tag = piece->kind == HtmlPiece::Kind::tag;
        if (!skippedElement.isEmpty()) {
            if (tag && piece->closing && piece->name == skippedElement)
                skippedElement.clear();
        } else if (tag && !piece->closing && holdsNoBodyText(piece->name)) {
            skippedElement = piece->name;
        } else if (tag && piece->name == u"table") {
            if (!piece->closing && tableDepth++ == 0)
                ++tables;
            else if (piece->closing && tableDepth > 0)
                --tableDepth;
        } else if (tableDepth == 0) {
            const bool showsSomething = tag ? piece->name == u"img" && !piece->closing : piece->kind == HtmlPiece::Kind::text
                                                                                              && !piece->source.trimmed().isEmpty();
            if (showsSomething)
                return false;
        }
    }
    return tables == 1;
}

std::optional<QString> PastedHtml::flattened(const QString &html)
{
    HtmlFlattener flattener(html.size());
    HtmlPieces pieces(html);
    while (const std::optional<HtmlPiece> piece = pieces.next()) {
        switch (piece->kind) {
        case HtmlPiece::Kind::text:
            flattener.text(piece->source);
            break;
        case HtmlPiece::Kind::other:
            flattener.verbatim(piece->source);
            break;
        case HtmlPiece::Kind::tag:
            if (piece->closing)
                flattener.end(*piece);
            else if (!flattener.start(*piece))
                return std::nullopt;
            break;
        }
    }
    return flattener.takeResult();
}

} // namespace qw
