/*
 * Builds a chapter's outline page and observes the chapter, its section and the view's own open
 * and selection state. The constructor sets up title and header, starts observing and draws once;
 * refresh sets up the state, updates the title font and then takes one of two paths. In a window
 * it gives each page a ChapterViewPageHeaderLine, which builds its own paragraph lines; where
 * printed rows exist, it computes the whole outline here as rows. Both paths read the open flags
 * through printOpenBinding, so they agree on what is open.
 */
#include "structure/ChapterView.h"

#include "app/FocusedValueRegistry.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/ChapterViewPageHeaderLine.h"
#include "structure/SectionPageLineActions.h"
#include "window/ViewStateJson.h"

namespace qw {

namespace {
// A printed chapter opens what the printing window's chapter view had open.
void loadPrintedChapterViewState(ChapterViewState &state, Chapter &chapter, const QHash<QUuid, QByteArray> &records)
{
    // The first map is read for the pages and the second for the paragraphs, the order in which
    // the two keys are given. If decoding yields nothing, the state keeps the flags it has.
    const std::optional<viewstatejson::TwoFlagMaps> maps = viewstatejson::decodeTwoFlagMaps(
        QStringLiteral("pagesDisplayStatus"), QStringLiteral("paragraphsDisplayStatus"), records.value(chapter.uuid()));
    if (!maps)
        return;
    std::function<void(Paragraph *)> loadTree = [&](Paragraph *paragraph) {
        // An identifier missing from the record counts as closed.
        state.setParagraphDisplayStatus(maps->second.value(paragraph->uuid(), false), paragraph);
        for (Paragraph *child : paragraph->children())
            loadTree(child);
    };
    for (Page *page : chapter.pages()) {
        state.setPageDisplayStatus(maps->first.value(page->uuid(), false), page);
        for (Paragraph *paragraph : page->paragraphs())
            loadTree(paragraph);
    }
}
} // namespace

ChapterView::ChapterView(Chapter *chapter, OutlineContext context, QWidget *parent)
    : OutlinePage(std::move(context), parent), chapter_(chapter)
{
    auto *title = new OutlineTitleField(titleBinding(chapter), chapter, focusedValuesOf(chapter), this);
    title->setPlaceholderText(QStringLiteral("Chapter"));
    // The parameter context was moved into the base class, so the stored one is read through
    // this->context().
    buildPage(new OutlinePageHeaderLine(this->context(), chapter, this), title);
    observe(chapter);
    observe(chapter->section()); // the header bar shows whether the section is hidden
    observe(&state_, &OutlineViewState::objectDidChange);
    refreshNow();
    publishSelections();
}

ChapterView::~ChapterView() = default;

ChapterViewPageHeaderLine *ChapterView::pageLine(const Page *page) const
{
    return page ? lineFor<ChapterViewPageHeaderLine>(page->id()) : nullptr;
}

void ChapterView::willDisappear()
{
    state_.storeViewState();
}

void ChapterView::publishSelections()
{
    FocusedValues values;
    values.selectedPages = state_.selectedPages;
    values.selectedParagraphs = state_.selectedParagraphs;
    FocusedValueRegistry::shared().publish(this, values);
}

QString ChapterView::titleNumberText() const
{
    return chapter_->isDeleted() ? QString() : QStringLiteral("Chapter %1 - ").arg(chapter_->number());
}

void ChapterView::refresh()
{
    // A deleted chapter leaves the page as it was last drawn.
    if (chapter_->isDeleted())
        return;
    // Comes before everything that reads the flags: the page lines and the printed rows below take
    // their open state from state_.
    setUpStateOnce(
        state_, [this] { state_.setChapter(chapter_); },
        [this] { loadPrintedChapterViewState(state_, *chapter_, context()->windowViewsStates); });
    refreshPage(scaledTitleFont(context()->defaults().chapterTitleFont(), context()->scaleFactor()));
    if (printedRows()) {
        // The rows stand in for the line widgets, so none are created on this path.
        refreshPrintedRows();
        return;
    }
    showLinesFor(chapter_->sortedPages(), [this](Page *page) {
        return new ChapterViewPageHeaderLine(context(), &state_, page, printOpenBinding(*context(), state_.pageDisplayBinding(page)));
    });
}

void ChapterView::refreshPrintedRows()
{
    const DocumentDefaults &defaults = context()->defaults();
    const double scale = context()->scaleFactor();
    // Whole units and never negative: 19.6 becomes 20 and -4 becomes 0.
    const int indent = std::max(0, qRound(defaults.paragraphIndent()));
    const OutlinePrintRows::LevelFonts pageFonts = OutlinePrintRows::levelFonts(defaults.pageTitleFont(), scale);
    const QFont paragraphFont = scaledTitleFont(defaults.paragraphTitleFont(), scale).unbold().toQFont();
    OutlinePrintRows rows(scale);
    for (Page *page : chapter_->sortedPages()) {
        const bool open = printOpenBinding(*context(), state_.pageDisplayBinding(page)).get();
        rows.addTitleRow(0, QString(), page->title(), pageFonts, page->pageNumber(), open);
        // A closed page contributes just its title row; its paragraphs are not visited.
        if (!open)
            continue;
        for (Paragraph *paragraph : page->sortedParagraphs())
            addPrintedParagraphRows(rows, paragraph, indent, indent, paragraphFont);
    }
    printedRows()->setArrowSide(rows.arrowSide());
    // Read before takeRows and outside the call below, because C++ does not fix the order in which
    // arguments are evaluated.
    const int height = rows.bottom();
    printedRows()->setRows(rows.takeRows(), height);
}

// Adds a paragraph and, while it is open, its subtree depth first, so children stand right below
// their parent. With an indent of 20, a page's own paragraphs start at 20, their children at 40
// and the next level at 60.
void ChapterView::addPrintedParagraphRows(OutlinePrintRows &rows, Paragraph *paragraph, int left, int indent,
                                          const QFont &font)
{
    // A paragraph's line: its arrow and title, no page number; open, its sub-paragraphs one indent in.
    const bool open = printOpenBinding(*context(), state_.paragraphDisplayBinding(paragraph)).get();
    rows.addTitleRow(left, QString(), paragraph->title(), {font, font}, std::nullopt, open);
    if (!open)
        return;
    for (Paragraph *child : paragraph->sortedChildren())
        addPrintedParagraphRows(rows, child, left + indent, indent, font);
}

} // namespace qw

#include "moc_ChapterView.cpp"
