#include "structure/PrintedPageHeader.h"

#include "structure/PageViewPageHeaderLine.h"

#include <QApplication>
#include <QMap>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

namespace qw {

namespace {

// How the window's label draws its plain text.
constexpr int printedHeaderLabelFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs;

} // namespace

// Where the window's header line, `width` wide, places its parts for one set of link texts and a page
// number of one width: the links and colons, the page number and the sizes the line asks for. A line
// squeezed by a narrow page gives its links less room, so the width counts. A printed document has few
// distinct link texts (one per chapter) and page number widths, so each is measured once on a line of
// the window's own instead of building that line for every page.
struct MeasuredHeaderLine
{
    // Which of the line's texts a part shows.
    enum class Source { toc, colon, section, chapter };
    struct Placed
    {
        QString text;
        QRect rect;
        bool link = false;
        Source source = Source::colon;
        // The text is wider than its room and is clipped to it.
        bool clipped = false;
    };
    QList<Placed> parts;
    QRect pageNumberRect;
    // A page number of this width is wider than its room.
    bool pageNumberClipped = false;
    QSize hint;
    QSize minimumHint;
    // The font the window's line gives its section and chapter links.
    QFont sectionAndChapterFont;
};

namespace {

using HeaderLineKey = std::tuple<QString, const QStyle *, double, bool, bool, QString, bool, QString, int, int>;

MeasuredHeaderLine measureHeaderLine(const NavigationHeaderLineTexts &texts, double scaleFactor, bool forParagraphPage,
                                     const QFont &font, int width)
{
    ViewEnv printing;
    printing.print.printing = true;
    printing.print.contentScaleFactor = scaleFactor;
    // In a column of its own, as on a printed page: a page narrower than the line squeezes it.
    QWidget column;
    column.setAttribute(Qt::WA_DontShowOnScreen);
    column.setFont(font);
    auto *columnLayout = new QVBoxLayout(&column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    auto *line = new PageViewPageHeaderLine(printing, forParagraphPage, &column);
    columnLayout->addWidget(line);
    line->links()->refresh(nullptr, texts);
    line->setPageNumberText(texts.pageNumberText);
    // The links' style sheet sizes them once they are polished, as the shown or printed line is.
    column.ensurePolished();

    MeasuredHeaderLine measured;
    measured.hint = line->sizeHint();
    measured.minimumHint = line->minimumSizeHint();
    column.setFixedSize(width > 0 ? width : measured.hint.width(), measured.hint.height());
    for (QLayout *layout : {static_cast<QLayout *>(columnLayout), line->layout(), line->links()->layout()})
        layout->activate();

    // The links are the TOC's, the section's and the chapter's, in the order the line makes them.
    constexpr MeasuredHeaderLine::Source linkSources[] = {MeasuredHeaderLine::Source::toc,
                                                          MeasuredHeaderLine::Source::section,
                                                          MeasuredHeaderLine::Source::chapter};
    int links = 0;
    for (QWidget *part : line->links()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const auto *button = qobject_cast<QPushButton *>(part);
        const auto *label = qobject_cast<QLabel *>(part);
        if (!button && !label)
            continue;
        const MeasuredHeaderLine::Source source =
            button ? linkSources[std::min(links++, 2)] : MeasuredHeaderLine::Source::colon;
        if (source != MeasuredHeaderLine::Source::toc && button)
            measured.sectionAndChapterFont = button->font();
        if (part->isHidden())
            continue;
        measured.parts.append({button ? button->text() : label->text(),
                               QRect(part->mapTo(line, QPoint()), part->size()), button != nullptr, source});
    }
    std::sort(measured.parts.begin(), measured.parts.end(),
              [](const auto &left, const auto &right) { return left.rect.x() < right.rect.x(); });
    for (const QLabel *label : line->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->text() == texts.pageNumberText)
            measured.pageNumberRect = label->geometry();
    }
    return measured;
}

// The fonts a printed header line draws its links, its colons and its page number in.
struct PrintedHeaderFonts
{
    QFont link;
    QFont colon;
    QFont pageNumber;
};

// The line's places for the link texts, keyed by the room the section's and chapter's links take in the
// line's link font instead of the texts: their buttons are sized by the size of their text alone, so
// chapters whose titles are as wide ("Chapter 1" to "Chapter 9") share one measured line. Building a
// line of the window's for each chapter cost a few per cent of printing a document.
using TextRoom = std::pair<int, int>;
using HeaderPlacementKey = std::tuple<QString, const QStyle *, double, bool, bool, TextRoom, bool, TextRoom, int, int>;

// The room a link's text takes in its button, as QPushButton measures it (an empty text as "XXXX").
TextRoom linkTextSize(const QFontMetrics &metrics, const QString &text)
{
    const QSize size = metrics.size(Qt::TextShowMnemonic, text.isEmpty() ? QStringLiteral("XXXX") : text);
    return {size.width(), size.height()};
}

// `placed` showing `texts`: its places, with the texts of the section and chapter links put in.
MeasuredHeaderLine withTexts(MeasuredHeaderLine placed, const NavigationHeaderLineTexts &texts)
{
    for (MeasuredHeaderLine::Placed &part : placed.parts) {
        if (part.source == MeasuredHeaderLine::Source::section)
            part.text = texts.sectionText;
        else if (part.source == MeasuredHeaderLine::Source::chapter)
            part.text = texts.chapterText;
    }
    return placed;
}

const MeasuredHeaderLine &measuredHeaderLine(const NavigationHeaderLineTexts &texts, double scaleFactor,
                                             bool forParagraphPage, const QFont &font, const PrintedHeaderFonts &fonts,
                                             int width)
{
    // Values only: no widget or font outlives the application here. Entries are never removed, so a
    // header may keep the address of the one it was given.
    static QMap<HeaderLineKey, MeasuredHeaderLine> measured;
    static QMap<HeaderPlacementKey, MeasuredHeaderLine> placements;
    const int numberWidth = QFontMetrics(fonts.pageNumber).horizontalAdvance(texts.pageNumberText);
    const QString sectionText = texts.showsSection ? texts.sectionText : QString();
    const QString chapterText = texts.showsChapter ? texts.chapterText : QString();
    const HeaderLineKey key{font.key(), QApplication::style(), scaleFactor, forParagraphPage, texts.showsSection,
                            sectionText, texts.showsChapter, chapterText, width, numberWidth};
    auto found = measured.constFind(key);
    if (found != measured.constEnd())
        return *found;

    // The sizes are taken in the font the printed links are drawn in; a line whose links the window
    // draws in another font is never shared.
    const QFontMetrics linkMetrics(fonts.link);
    const HeaderPlacementKey placementKey{font.key(), QApplication::style(), scaleFactor, forParagraphPage,
                                          texts.showsSection, linkTextSize(linkMetrics, sectionText),
                                          texts.showsChapter, linkTextSize(linkMetrics, chapterText), width, numberWidth};
    MeasuredHeaderLine line;
    if (const auto placed = placements.constFind(placementKey); placed != placements.constEnd()) {
        line = withTexts(*placed, texts);
    } else {
        line = measureHeaderLine(texts, scaleFactor, forParagraphPage, font, width);
        if (line.sectionAndChapterFont == fonts.link)
            placements.insert(placementKey, line);
    }
    // The fonts follow from the key's font, scale and kind of page: so does which texts are clipped.
    for (MeasuredHeaderLine::Placed &part : line.parts)
        part.clipped = QFontMetrics(part.link ? fonts.link : fonts.colon).horizontalAdvance(part.text) > part.rect.width();
    line.pageNumberClipped = numberWidth > line.pageNumberRect.width();
    return *measured.insert(key, std::move(line));
}

QFont printedHeaderFont(const QFont &base, double pixelSize, bool demiBold)
{
    QFont font = base;
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    if (demiBold)
        font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

PrintedPageHeader::PrintedPageHeader(const NavigationHeaderLineTexts &texts, double scaleFactor, bool forParagraphPage,
                                     int expectedWidth, QWidget *parent)
    : QWidget(parent)
    , texts_(texts)
    , scaleFactor_(scaleFactor)
    , forParagraphPage_(forParagraphPage)
    , linkFont_(printedHeaderFont(font(), 12 * scaleFactor * (forParagraphPage ? scaleFactor : 1.0), true))
    , colonFont_(printedHeaderFont(font(), 12 * scaleFactor, true))
    , pageNumberFont_(printedHeaderFont(font(), 12 * scaleFactor, false))
{
    // The sizes the line asks for do not depend on its width.
    const MeasuredHeaderLine &measured = placedAtWidth(std::max(0, expectedWidth));
    hint_ = measured.hint;
    minimumHint_ = measured.minimumHint;
}

const MeasuredHeaderLine &PrintedPageHeader::placedAtWidth(int width) const
{
    if (lastPlacement_.line && lastPlacement_.width == width && lastPlacement_.font == font())
        return *lastPlacement_.line;
    const MeasuredHeaderLine &placed = measuredHeaderLine(texts_, scaleFactor_, forParagraphPage_, font(),
                                                          PrintedHeaderFonts{linkFont_, colonFont_, pageNumberFont_}, width);
    lastPlacement_ = LastPlacement{width, font(), &placed};
    return placed;
}

QStringList PrintedPageHeader::shownTexts() const
{
    QStringList texts;
    for (const MeasuredHeaderLine::Placed &part : placedAtWidth(width()).parts)
        texts.append(part.text);
    texts.append(texts_.pageNumberText);
    return texts;
}

void PrintedPageHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const MeasuredHeaderLine &measured = placedAtWidth(width());
    // A text wider than the room the window's line gives its part is clipped to it, as the window's
    // buttons and labels clip theirs (a squeezed line's links can be narrower than their texts). The
    // clip is only set where it cuts: on a PDF every change of it writes the painter's state again.
    const auto drawPart = [&painter](const QRect &rect, int flags, const QFont &font, const QColor &color,
                                     const QString &text, bool clipped) {
        painter.setFont(font);
        painter.setPen(color);
        if (clipped)
            painter.setClipRect(rect);
        else if (painter.hasClipping())
            painter.setClipping(false);
        painter.drawText(rect, flags, text);
    };
    for (const MeasuredHeaderLine::Placed &part : measured.parts) {
        if (part.link)
            drawPart(part.rect, Qt::AlignCenter | Qt::TextShowMnemonic, linkFont_, palette().color(QPalette::Link),
                     part.text, part.clipped);
        else
            drawPart(part.rect, printedHeaderLabelFlags, colonFont_, palette().color(QPalette::WindowText), part.text,
                     part.clipped);
    }
    drawPart(measured.pageNumberRect, printedHeaderLabelFlags, pageNumberFont_, palette().color(QPalette::WindowText),
             texts_.pageNumberText, measured.pageNumberClipped);
}

} // namespace qw

#include "moc_PrintedPageHeader.cpp"
