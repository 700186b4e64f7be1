/*
 * Estimates how tall outline lines will be by adding up row heights through the open levels. Each
 * of() counts its own row and, while open, the of() of everything below it, down to paragraphs
 * with one row each. The row heights come from a table in the shared outline context, keyed by the
 * line class's meta object. presetRowHeights() fills that table from the fonts and belongs before
 * the first estimate.
 */
#include "toc/views/TOCLineHeights.h"

#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/OutlinePrintRows.h"
#include "toc/views/SectionHeaderLine.h"
#include "toc/views/TOCViewChapterHeaderLine.h"
#include "toc/views/TOCViewPageHeaderLine.h"
#include "toc/views/TOCViewParagraphHeaderLine.h"

namespace qw {

namespace {

// A title row before any of its level was measured.
constexpr int usualTOCRowHeight = 22;
// The spacing between the paragraph lines of an open page line.
constexpr int tocParagraphLineSpacing = 3;

// A sum, whatever the order: the objects come unsorted, since sorting reads every sort number again.
template<typename T, typename Height>
int heightOfLinesBelow(const QList<T *> &objects, Height height, int spacing)
{
    int total = 0;
    for (const T *object : objects)
        total += height(object);
    // Three paragraphs of 20 with a spacing of 3 give 60 + 3 * 2 = 66. The check for an empty list
    // matters: the formula alone would give 0 + 3 * -1 = -3.
    return objects.isEmpty() ? 0 : total + spacing * int(objects.size() - 1);
}

} // namespace

void TOCLineHeights::presetRowHeights() const
{
    const OutlineContext &context = env_.context();
    const DocumentDefaults &defaults = context.defaults();
    const double scale = context.scaleFactor();
    // The flag says whether the row starts with a number text such as "Section 1 - "; sections and
    // chapters have one, pages do not.
    const auto titleRow = [scale](const Font &levelFont, bool hasNumberText) {
        return OutlinePrintRows::titleRowHeight(OutlinePrintRows::levelFonts(levelFont, scale), hasNumberText, true);
    };
    context.measureRowHeight(&SectionHeaderLine::staticMetaObject, titleRow(defaults.sectionTitleFont(), true));
    context.measureRowHeight(&TOCViewChapterHeaderLine::staticMetaObject, titleRow(defaults.chapterTitleFont(), true));
    context.measureRowHeight(&TOCViewPageHeaderLine::staticMetaObject, titleRow(defaults.pageTitleFont(), false));
    context.measureRowHeight(&TOCViewParagraphHeaderLine::staticMetaObject,
                             OutlinePrintRows::titleOnlyRowHeight(
                                 scaledTitleFont(defaults.paragraphTitleFont(), scale).unbold().toQFont()));
}

int TOCLineHeights::rowHeight(const QMetaObject &kind) const
{
    return env_.outline->measuredRowHeights.value(&kind, usualTOCRowHeight);
}

bool TOCLineHeights::childOpen(bool stored) const
{
    // The same rule as TOCLineEnv::childOpen(), on a plain flag instead of a binding; if the two
    // differ, the estimates no longer match the lines.
    return env_.context().allLevelsOpen || stored;
}

// With rows of 22, a section with two closed, visible chapters takes 66 when open and 22 when
// closed. Hidden, it takes 44 whatever its flag, since only its own row goes away.
int TOCLineHeights::of(const Section *section) const
{
    // Without a view state no lines are made either, so nothing is counted.
    if (!section || !env_.state)
        return 0;
    const bool hidden = section->hidden();
    const int row = hidden ? 0 : rowHeight(SectionHeaderLine::staticMetaObject);
    if (!hidden && !childOpen(env_.state->sectionDisplayStatus(section)))
        return row;
    return row + heightOfLinesBelow(section->chapters(), [this](const Chapter *chapter) { return of(chapter); }, 0);
}

// The section's rule one level down: a hidden chapter gives up its row but still counts its pages.
int TOCLineHeights::of(const Chapter *chapter) const
{
    if (!chapter || !env_.state)
        return 0;
    const bool hidden = chapter->hidden();
    const int row = hidden ? 0 : rowHeight(TOCViewChapterHeaderLine::staticMetaObject);
    if (!hidden && !childOpen(env_.state->chapterDisplayStatus(chapter)))
        return row;
    return row + heightOfLinesBelow(chapter->pages(), [this](const Page *page) { return of(page); }, 0);
}

int TOCLineHeights::of(const Page *page) const
{
    if (!page || !env_.state)
        return 0;
    const int row = rowHeight(TOCViewPageHeaderLine::staticMetaObject);
    if (!childOpen(env_.state->pageDisplayStatus(page)))
        return row;
    // Only this level has spacing: a page row of 22 with two paragraphs of 20 comes to 22 + 40 + 3
    // = 65.
    return row + heightOfLinesBelow(page->paragraphs(), [this](const Paragraph *paragraph) { return of(paragraph); },
                                    tocParagraphLineSpacing);
}

// The paragraph is not read, so a long title counts the same as a short one.
int TOCLineHeights::of(const Paragraph *) const
{
    return rowHeight(TOCViewParagraphHeaderLine::staticMetaObject);
}

} // namespace qw
