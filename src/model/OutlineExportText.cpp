/*
 * Builds the export text of sections, chapters and pages as headings, contents lists and page
 * bodies. A section's writer hands over its heading and contents, then runs the chapter writer for
 * each chapter, which does the same with its pages. The sink takes the pieces in reading order,
 * and its first failure travels back up unchanged. The functions that return a whole text run the
 * same writers with a sink that appends, so both forms give the same content.
 */
#include "model/OutlineExportText.h"

#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/settings/DocumentDefaults.h"

#include <QSet>

#include <utility>
#include <vector>

namespace qw {

namespace {

const QString carriageReturn = QStringLiteral("\r");
// Between a contents entry and its page number, before the tab.
const QString leader = QStringLiteral("  ...  \t");

QList<TabStop> contentsTabStops()
{
    return {TabStop{TextAlignment::left, OutlineExportText::tabStopLocation}};
}

AttributedString styledText(const QString &text, const Font &font, const ParagraphStyle &style)
{
    return AttributedString(text, TextAttributes::withFontAndStyle(font, style));
}

// For example, label "Chapter ", number 3 and title "Heat" give "Chapter 3 - Heat".
QString numbered(const QString &label, qint64 number, const QString &title)
{
    return label + QString::number(number) + QStringLiteral(" - ") + title;
}

// The tab at the end of the leader carries the number to the tab stop, so a style used with this
// text needs contentsTabStops. Title "Heat" on page 12 becomes "Heat  ...  ", a tab and "12".
QString withPageNumber(const QString &title, qint64 pageNumber)
{
    return title + leader + QString::number(pageNumber);
}

// The pieces that `write` gives, joined into one text.
AttributedString joined(const std::function<Status(const OutlineExportText::PieceSink &)> &write)
{
    AttributedString text;
    const auto append = [&text](const AttributedString &piece) {
        text.append(piece);
        return Status();
    };
    // Appending never fails, so neither can the writing.
    (void)write(append);
    return text;
}

} // namespace

OutlineExportText::OutlineExportText(bool exportFlag, const ParagraphStyle &paragraphStyle,
                                     const DocumentDefaults &defaults, ItemExportRenderer renderItem)
    : paragraphs_(exportFlag, paragraphStyle, defaults, std::move(renderItem))
{
}

// With an indent of 20 per level, a line at level 3 is indented by 60.
AttributedString OutlineExportText::contentsLine(const QString &text, const Font &font, qint64 level) const
{
    ParagraphStyle style = ParagraphExportText::indentedStyle(paragraphs_.baseStyle(),
                                                              double(level) * paragraphs_.indentPerLevel());
    // Assigning the list replaces any tab stops that came with the base style.
    style.tabStops = contentsTabStops();
    return styledText(text + carriageReturn, font, style);
}

AttributedString OutlineExportText::section(const Section *section) const
{
    return joined([&](const PieceSink &sink) { return writeSection(section, sink); });
}

AttributedString OutlineExportText::chapter(const Chapter *chapter) const
{
    return joined([&](const PieceSink &sink) { return writeChapter(chapter, sink); });
}

Status OutlineExportText::writeSection(const Section *section, const PieceSink &sink) const
{
    const DocumentDefaults &defaults = paragraphs_.documentDefaults();
    // Chapter entries use the section title font, while page and paragraph entries use the title
    // fonts of their own kind.
    const Font chapterFont = defaults.sectionTitleFont().lighter();
    const Font pageFont = defaults.pageTitleFont().lighter();
    const Font paragraphFont = defaults.paragraphTitleFont().withSize(10.0).lighter();

    AttributedString text = styledText(numbered(QStringLiteral("Section "), section->number(), section->title()) + carriageReturn,
                                       defaults.tocTitleFont(), paragraphs_.baseStyle());
    // One list serves both the contents and the chapter texts below, which keeps their order the
    // same.
    const QList<Chapter *> chapters = section->sortedChapters();
    for (const Chapter *chapter : chapters) {
        text.append(contentsLine(withPageNumber(numbered(QStringLiteral("Chapter "), chapter->number(), chapter->title()),
                                                chapter->pageNumber()),
                                 chapterFont, 1));
        for (const Page *page : chapter->sortedPages()) {
            text.append(contentsLine(withPageNumber(page->title(), page->pageNumber()), pageFont, 2));
            // Sub-paragraphs are left out at this level; they are listed in the contents of their
            // chapter.
            for (const Paragraph *paragraph : page->sortedParagraphs())
                text.append(contentsLine(paragraph->title(), paragraphFont, 3));
        }
    }
    // The heading and the whole contents list form one piece. A section with two chapters of three
    // pages each gives 1 + 2 × (1 + 3) = 9 pieces.
    if (const Status written = sink(text); !written)
        return written;
    for (const Chapter *chapter : chapters) {
        if (const Status written = writeChapter(chapter, sink); !written)
            return written;
    }
    return {};
}

Status OutlineExportText::writeChapter(const Chapter *chapter, const PieceSink &sink) const
{
    const DocumentDefaults &defaults = paragraphs_.documentDefaults();
    const Font pageFont = defaults.pageTitleFont().lighter();
    const Font paragraphFont = defaults.paragraphTitleFont().lighter();
    // Sub-paragraph lines are set at size 10, while top-level paragraphs keep the size of their
    // title font.
    const Font subParagraphFont = defaults.paragraphTitleFont().withSize(10.0).lighter();

    AttributedString text = styledText(numbered(QStringLiteral("Chapter "), chapter->number(), chapter->title()) + carriageReturn,
                                       defaults.tocTitleFont(), paragraphs_.baseStyle());
    const QList<Page *> pages = chapter->sortedPages();
    for (const Page *page : pages) {
        text.append(contentsLine(withPageNumber(page->title(), page->pageNumber()), pageFont, 1));
        for (const Paragraph *paragraph : page->sortedParagraphs()) {
            text.append(contentsLine(paragraph->title(), paragraphFont, 2));
            // Starts one level below the paragraph's own line, so that its children are indented
            // under it.
            appendSubParagraphLines(paragraph, 3, subParagraphFont, text);
        }
    }
    if (const Status written = sink(text); !written)
        return written;
    for (const Page *page : pages) {
        // The loop variable hides the method of the same name, hence the explicit this. Each
        // page's text is built only when its turn comes, so a failing sink also spares the work
        // for the pages after it.
        if (const Status written = sink(this->page(page)); !written)
            return written;
    }
    return {};
}

void OutlineExportText::appendSubParagraphLines(const Paragraph *paragraph, qint64 level, const Font &font,
                                                AttributedString &target) const
{
    // Depth first without recursion, each paragraph once (see ParagraphExportText::appendParagraph).
    std::vector<std::pair<const Paragraph *, qint64>> pending;
    // Starting with the paragraph itself keeps it from being listed below itself if its
    // descendants lead back to it.
    QSet<const Paragraph *> listed{paragraph};
    const auto pushChildren = [&pending](const Paragraph *parent, qint64 childLevel) {
        const QList<Paragraph *> children = parent->sortedChildren();
        // The stack gives back the last entry first, so children go on in reverse. For children A
        // and B, where A has a child A1, the lines come out as A, A1, B.
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.emplace_back(*child, childLevel);
    };
    pushChildren(paragraph, level);
    while (!pending.empty()) {
        // The pair is copied, not referenced, because pop_back destroys the element and
        // pushChildren may move the storage.
        const auto [next, nextLevel] = pending.back();
        pending.pop_back();
        // A paragraph reachable by two ways is listed only where it is met first, which also ends
        // the walk on a cycle.
        if (!next || listed.contains(next))
            continue;
        listed.insert(next);
        target.append(contentsLine(next->title(), font, nextLevel));
        pushChildren(next, nextLevel + 1);
    }
}

AttributedString OutlineExportText::page(const Page *page) const
{
    const DocumentDefaults &defaults = paragraphs_.documentDefaults();
    ParagraphStyle headingStyle = paragraphs_.baseStyle();
    // The heading holds a page number after a tab, so it needs the same stop as the contents
    // lines, but it takes no indent.
    headingStyle.tabStops = contentsTabStops();
    AttributedString text = styledText(QStringLiteral("Page - ") + withPageNumber(page->title(), page->pageNumber()) +
                                           QStringLiteral("\r\r"),
                                       defaults.pageTitleFont(), headingStyle);
    const Font titleFont = defaults.paragraphTitleFont();
    // The paragraphs are appended to the heading's text, so a page always reaches the sink as a
    // single piece.
    for (const Paragraph *paragraph : page->sortedParagraphs())
        paragraphs_.appendParagraph(paragraph, 1, titleFont, text);
    return text;
}

} // namespace qw
