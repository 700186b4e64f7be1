/*
 * Builds the exported table of contents by appending runs to one AttributedString, so the order of
 * the calls is the order of the lines. The attributes of each kind of line are worked out first
 * from the base style and the document's defaults, then shared by the outline walk and the list
 * lines. Each run carries its own line end, so nothing has to be added between runs.
 */
#include "toc/TableOfContentExportText.h"

#include "model/Chapter.h"
#include "model/ListObjectProtocol.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/settings/DocumentDefaults.h"
#include "toc/TableOfContentObject.h"

#include <array>
#include <utility>

namespace qw {

namespace {

const QString carriageReturn = QStringLiteral("\r");
// Ends in a tab, which carries the page number to the tab stop set by withContentsTabStop.
const QString leader = QStringLiteral("  ...  \t");

// The list pages that get a line, in reading order, with their labels.
const std::array<std::pair<DynamicPageType, const char *>, 6> listLines = {{
    {DynamicPageType::listOfTables, "List of Tables"},
    {DynamicPageType::listOfFigures, "List of Figures"},
    {DynamicPageType::listOfMovies, "List of Movies"},
    {DynamicPageType::listOfPdfs, "List of PDFs"},
    {DynamicPageType::listOfFileReferences, "List of File References"},
    {DynamicPageType::listOfLinkTargets, "List of Anchors"},
}};

ParagraphStyle withContentsTabStop(ParagraphStyle style)
{
    // Replaces the tab stops of the base style instead of adding to them; the style is a copy, so
    // the caller's stays unchanged.
    style.tabStops = {TabStop{TextAlignment::left, TableOfContentExportText::tabStopLocation}};
    return style;
}

ParagraphStyle levelStyle(const ParagraphStyle &base, double indent)
{
    ParagraphStyle style = withContentsTabStop(base);
    // Both indents are equal, so a title that wraps continues below its own start and not at the
    // margin.
    style.firstLineHeadIndent = indent;
    style.headIndent = indent;
    return style;
}

QString withPageNumber(const QString &text, qint64 pageNumber)
{
    // "Intro" on page 7 becomes "Intro  ...  \t7\r".
    return text + leader + QString::number(pageNumber) + carriageReturn;
}

QString numbered(const QString &label, qint64 number, const QString &title)
{
    // "Section ", 2 and "Methods" give "Section 2 - Methods"; an empty title still leaves the " -
    // " behind.
    return label + QString::number(number) + QStringLiteral(" - ") + title;
}

// The attribute sets of the kinds of line, made once per export.
struct LineKinds
{
    LineKinds(const ParagraphStyle &base, const DocumentDefaults &defaults)
    {
        // With a paragraph indent of 20, sections stand at 20, chapters at 40, pages at 60 and
        // paragraphs at 80.
        const double indent = defaults.paragraphIndent();
        const Font pageFont = defaults.pageTitleFont().lighter();
        // Takes the base style as it is, because the title line has no page number to align.
        title = TextAttributes::withFontAndStyle(defaults.tocTitleFont(), base);
        section = TextAttributes::withFontAndStyle(defaults.sectionTitleFont().lighter(), levelStyle(base, indent));
        chapter = TextAttributes::withFontAndStyle(defaults.chapterTitleFont().lighter(), levelStyle(base, 2 * indent));
        page = TextAttributes::withFontAndStyle(pageFont, levelStyle(base, 3 * indent));
        // The size is fixed, whatever size the paragraph title font has in the defaults.
        paragraph = TextAttributes::withFontAndStyle(defaults.paragraphTitleFont().withSize(10.0).lighter(),
                                                     levelStyle(base, 4 * indent));
        // Shares the page lines' font but keeps the indents of the base style.
        listPage = TextAttributes::withFontAndStyle(pageFont, withContentsTabStop(base));
    }

    TextAttributes title, section, chapter, page, paragraph, listPage;
};

void appendOutline(const QList<Section *> &sections, const LineKinds &kinds, AttributedString &text)
{
    // Walks depth first, each parent's line before those of its children. A section without
    // chapters, or a page without paragraphs, simply gives its own line.
    for (const Section *section : sections) {
        text.append(AttributedString(
            withPageNumber(numbered(QStringLiteral("Section "), section->number(), section->title()), section->pageNumber()),
            kinds.section));
        for (const Chapter *chapter : section->sortedChapters()) {
            text.append(AttributedString(withPageNumber(numbered(QStringLiteral("Chapter "), chapter->number(), chapter->title()),
                                                        chapter->pageNumber()),
                                         kinds.chapter));
            for (const Page *page : chapter->sortedPages()) {
                text.append(AttributedString(withPageNumber(page->title(), page->pageNumber()), kinds.page));
                // Paragraph lines end right after the title, so they skip withPageNumber and add
                // the carriage return themselves.
                for (const Paragraph *paragraph : page->sortedParagraphs())
                    text.append(AttributedString(paragraph->title() + carriageReturn, kinds.paragraph));
            }
        }
    }
}

void appendListLines(const PageController &pageController, const LineKinds &kinds, AttributedString &text)
{
    for (const auto &[type, label] : listLines) {
        // Only the list page of the kind counts: its identifier is the kind's fixed one.
        const auto *list = dynamic_cast<const ListObjectProtocol *>(pageController.dynamicPage(type));
        // The cast gives null both for a missing page and for one that is no list; a list without
        // entries gets no line either.
        if (!list || list->id() != dynamicPageID(type) || list->numberOfEntries() == 0)
            continue;
        // The labels are plain ASCII, so reading them as Latin-1 changes nothing.
        text.append(AttributedString(withPageNumber(QString::fromLatin1(label), list->pageNumber()), kinds.listPage));
    }
}

} // namespace

AttributedString TableOfContentExportText::attributedList(const TableOfContentObject &tableOfContent,
                                                          const ParagraphStyle &paragraphStyle,
                                                          const DocumentDefaults &defaults)
{
    const LineKinds kinds(paragraphStyle, defaults);
    const OwningDocument *document = tableOfContent.document();

    // The space before the carriage return is part of the exported line.
    AttributedString text(QStringLiteral("Table of Contents ") + carriageReturn, kinds.title);
    if (document)
        appendOutline(document->sortedSections(), kinds, text);
    // Written whether or not the outline gave any lines. With no lines at all, the title's own
    // return is followed by these two and the closing one.
    text.append(AttributedString(QStringLiteral("\r\r")));
    // A document may have no page controller; its outline is written all the same.
    if (document && document->pageController())
        appendListLines(*document->pageController(), kinds, text);
    text.append(AttributedString(carriageReturn));
    return text;
}

} // namespace qw
