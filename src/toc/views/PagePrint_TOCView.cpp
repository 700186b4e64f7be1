/*
 * Lays out the whole outline once, in the constructor, as rows to be painted. The print run's
 * settings become an outline context, the view state takes its open flags from the window's
 * states, and makeRows() sends a TOCRowsWalker down the sections, chapters, pages and paragraphs.
 * The walker reads each level's flag from that state, so the state must be set up before the rows
 * are made. PrintedRows then holds the result and tells where a row stands.
 */
#include "toc/views/PagePrint_TOCView.h"

#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/OutlinePrintRows.h"
#include "toc/views/DynamicPagesLines.h"
#include "toc/views/TOCLineEnv.h"
#include "toc/views/TOCPageHeaderLine.h"
#include "toc/views/TOCViewChapterHeaderLine.h"

namespace qw {

namespace {

// One context serves the header, the row walker and the list-page lines, so all of them use the
// same scale. allLevelsOpen makes TOCLineEnv::childOpen() report open whatever flag is stored.
SharedOutlineContext printedTOCContext(const PrintedViewContext &context)
{
    auto outline = std::make_shared<OutlineContext>();
    outline->env.print.printing = true;
    outline->env.print.contentScaleFactor = context.scaleFactor;
    outline->document = context.document;
    outline->allLevelsOpen = context.printingWholeDocument;
    outline->printScale = context.scaleFactor;
    return outline;
}

// Walks the outline as the table of contents' lines show it (sections, chapters, pages and their top-level
// paragraphs; a level's lines below it only while it is open; a hidden section or chapter shows no title
// row, only its lines below) and lays out one row per title row and paragraph line.
class TOCRowsWalker
{
public:
    // A paragraph line's title stands one paragraph indent and this much in.
    static constexpr int paragraphTitleGap = 3;

    // A negative indent counts as 0 and a fraction is rounded. An indent of 12.4 becomes 12:
    // chapters stand at 12, pages at 24 and paragraph lines at 36, with their titles another 15 in
    // (12 + 3).
    explicit TOCRowsWalker(const TOCLineEnv &env)
        : env_(env)
        , rows_(env.context().scaleFactor())
        , indent_(std::max(0, qRound(env.paragraphIndent())))
        , sectionFonts_(OutlinePrintRows::levelFonts(defaults().sectionTitleFont(), scale()))
        , chapterFonts_(OutlinePrintRows::levelFonts(defaults().chapterTitleFont(), scale()))
        , pageFonts_(OutlinePrintRows::levelFonts(defaults().pageTitleFont(), scale()))
        , paragraphFont_(scaledTitleFont(defaults().paragraphTitleFont(), scale()).unbold().toQFont())
    {
    }

    OutlinePrintRows &rows() { return rows_; }

    void addSection(Section *section)
    {
        // A hidden section counts as open whatever its stored flag, so its chapters still print
        // although its own row is left out. SectionHeaderLine applies the same rule in the window.
        const bool open = openUnlessHidden([section] { return section->hidden(); },
                                           env_.childOpen(env_.state->sectionDisplayBinding(section)))
                              .get();
        if (!section->hidden())
            rows_.addTitleRow(0, QStringLiteral("Section %1 - ").arg(section->number()), section->title(), sectionFonts_,
                              section->pageNumber(), open);
        if (!open)
            return;
        // Chapters keep their indent even when the section's row is left out; they do not move
        // left into its place.
        for (Chapter *chapter : section->sortedChapters())
            addChapter(chapter, indent_);
    }

private:
    const DocumentDefaults &defaults() const { return env_.context().defaults(); }
    double scale() const { return env_.context().scaleFactor(); }

    // The same rule as for sections, one level down: left is where the chapter's row starts, and
    // its pages stand one indent further in, whether or not that row is shown.
    void addChapter(Chapter *chapter, int left)
    {
        const bool open = openUnlessHidden([chapter] { return chapter->hidden(); },
                                           env_.childOpen(env_.state->chapterDisplayBinding(chapter)))
                              .get();
        if (!chapter->hidden())
            rows_.addTitleRow(left, QStringLiteral("Chapter %1 - ").arg(chapter->number()), chapter->title(), chapterFonts_,
                              chapter->pageNumber(), open);
        if (!open)
            return;
        for (Page *page : chapter->sortedPages())
            addPage(page, left + indent_);
    }

    // A page gets a row in every case, with an empty number text, since only sections and chapters
    // are checked for being hidden.
    void addPage(Page *page, int left)
    {
        const bool open = env_.childOpen(env_.state->pageDisplayBinding(page)).get();
        rows_.addTitleRow(left, QString(), page->title(), pageFonts_, page->pageNumber(), open);
        if (!open)
            return;
        // The paragraph lines under a page stand 3 points apart.
        bool first = true;
        for (Paragraph *paragraph : page->sortedParagraphs()) {
            // The gap goes before every line but the first: four paragraphs take three gaps, 9
            // points, and nothing is left over below the last. TOCLineHeights counts the window's
            // lines the same way.
            if (!first)
                rows_.addGap(3);
            first = false;
            rows_.addTitleOnlyRow(left + indent_, indent_ + paragraphTitleGap, paragraph->title(), paragraphFont_);
        }
    }

    // Must stay the first member: the initialisers of the fonts call defaults() and scale(), which
    // read it.
    TOCLineEnv env_;
    OutlinePrintRows rows_;
    int indent_;
    OutlinePrintRows::LevelFonts sectionFonts_;
    OutlinePrintRows::LevelFonts chapterFonts_;
    OutlinePrintRows::LevelFonts pageFonts_;
    QFont paragraphFont_;
};

} // namespace

// Members are made in the order the class declares them, and that order matters here: header_
// reads outline_, frame_ takes header_, and listPageLines_ shares outline_.
PagePrint_TOCView::PagePrint_TOCView(TableOfContentObject &tocObject, const PrintedViewContext &context, QWidget *parent)
    : PrintedView(parent)
    , state_(new TOCViewState(this))
    , outline_(printedTOCContext(context))
    , header_(new TOCPageHeaderLine(context.document, outline_->env, this))
    , frame_(this, header_, QStringLiteral("Table of Contents"))
    , rows_(new PrintedRows(this))
    , listPageLines_(new DynamicPagesLines(outline_, this))
{
    // Must come before makeRows(), which reads the open flags from this state.
    state_->setUpForPrint(&tocObject, context.windowViewsStates);
    frame_.fit(outline_->defaults().pageBorderWidth(), outline_->defaults().tocTitleFont(), context.scaleFactor);
    frame_.addPart(rows_, titleGap);
    frame_.addPart(listPageLines_, 0);
    frame_.addStretch();
    makeRows();
}

void PagePrint_TOCView::makeRows()
{
    TOCRowsWalker walker(TOCLineEnv{outline_, state_});
    // Without a document the walker adds nothing, and the page keeps its header and title above an
    // empty block of rows.
    if (outline_->document) {
        for (Section *section : outline_->document->sortedSections())
            walker.addSection(section);
    }
    rows_->setArrowSide(walker.rows().arrowSide());
    // Read into a local first: as arguments of one call, bottom() and takeRows() could run in
    // either order, and takeRows() hands the rows over.
    const int height = walker.rows().bottom();
    rows_->setRows(walker.rows().takeRows(), height);
}

int PagePrint_TOCView::layoutForWidth(int width)
{
    return fitLayoutToWidth(width);
}

QRectF PagePrint_TOCView::lineRectAt(double y) const
{
    // A page ends between rows.
    return rows_->rowRectAt(y, *this);
}

} // namespace qw

#include "moc_PagePrint_TOCView.cpp"
