/*
 * Shows a section as an outline of chapters, pages and paragraph titles, either as live widgets or
 * as printed rows. The constructor builds the header and title, observes the section and the view
 * state, then refreshes and publishes the selections. Each refresh sets up the state if that
 * hasn't been done, updates the page and then takes one of two paths: chapter lines bound to the
 * state's open flags, or a fresh list of rows when the page has a printed row widget. The state is
 * stored when the view disappears.
 */
#include "structure/SectionView.h"

#include "app/FocusedValueRegistry.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/SectionPageLineActions.h"
#include "structure/OutlinePrintRows.h"
#include "structure/SectionViewChapterHeaderLine.h"
#include "window/ViewStateJson.h"

namespace qw {

namespace {
// A printed section opens what the printing window's section view had open.
void loadPrintedSectionViewState(SectionViewState &state, Section &section, const QHash<QUuid, QByteArray> &records)
{
    // Looked up by the section's uuid. A record that doesn't decode leaves the state as it was.
    const std::optional<viewstatejson::TwoFlagMaps> maps = viewstatejson::decodeTwoFlagMaps(
        QStringLiteral("chapterDisplayStatus"), QStringLiteral("pagesDisplayStatus"), records.value(section.uuid()));
    if (!maps)
        return;
    for (Chapter *chapter : section.chapters()) {
        // A chapter or page the record doesn't mention is set to closed.
        state.setChapterDisplayStatus(maps->first.value(chapter->uuid(), false), chapter);
        for (Page *page : chapter->pages())
            state.setPageDisplayStatus(maps->second.value(page->uuid(), false), page);
    }
}
} // namespace

SectionView::SectionView(Section *section, OutlineContext context, QWidget *parent)
    : OutlinePage(std::move(context), parent), section_(section)
{
    buildPage(new OutlinePageHeaderLine(this->context(), section, this),
              new OutlineTitleField(titleBinding(section), section, focusedValuesOf(section), this));
    observe(section);
    observe(&state_, &OutlineViewState::objectDidChange);
    refreshNow();
    publishSelections();
}

SectionView::~SectionView() = default;

SectionViewChapterHeaderLine *SectionView::chapterLine(const Chapter *chapter) const
{
    return chapter ? lineFor<SectionViewChapterHeaderLine>(chapter->id()) : nullptr;
}

void SectionView::willDisappear()
{
    storeSectionViewStateOnDisappear(state_);
}

void SectionView::publishSelections()
{
    FocusedValues values;
    values.selectedChapters = state_.selectedChapters;
    values.selectedPages = state_.selectedPages;
    FocusedValueRegistry::shared().publish(this, values);
}

QString SectionView::titleNumberText() const
{
    // A deleted section gives no prefix, and its number isn't read.
    return section_->isDeleted() ? QString() : QStringLiteral("Section %1 - ").arg(section_->number());
}

void SectionView::refresh()
{
    if (section_->isDeleted())
        return;
    // Must come before any lines or rows are built, since their bindings read the open flags from
    // state_.
    setUpStateOnce(
        state_, [this] { state_.setSection(section_); },
        [this] { loadPrintedSectionViewState(state_, *section_, context()->windowViewsStates); });
    refreshPage(scaledTitleFont(context()->defaults().sectionTitleFont(), context()->scaleFactor()));
    if (printedRows()) {
        refreshPrintedRows();
        return;
    }
    // Each line gets a pointer to this view's state_, so chapters and the pages below them share
    // one set of open flags and selections.
    showLinesFor(section_->sortedChapters(), [this](Chapter *chapter) {
        return new SectionViewChapterHeaderLine(context(), &state_, chapter,
                                                printOpenBinding(*context(), state_.chapterDisplayBinding(chapter)));
    });
}

// Rebuilds the whole outline from the model and the open flags: chapters at the left edge, pages
// one indent in, paragraph titles two. Closing a chapter or page leaves out everything below it.
void SectionView::refreshPrintedRows()
{
    const DocumentDefaults &defaults = context()->defaults();
    const double scale = context()->scaleFactor();
    // Rounded to whole units and never negative: an indent of 18.4 puts pages at 18 and paragraph
    // titles at 36.
    const int indent = std::max(0, qRound(defaults.paragraphIndent()));
    const OutlinePrintRows::LevelFonts chapterFonts = OutlinePrintRows::levelFonts(defaults.chapterTitleFont(), scale);
    const OutlinePrintRows::LevelFonts pageFonts = OutlinePrintRows::levelFonts(defaults.pageTitleFont(), scale);
    const QFont paragraphFont = scaledTitleFont(defaults.paragraphTitleFont(), scale).unbold().toQFont();
    OutlinePrintRows rows(scale);
    for (Chapter *chapter : section_->sortedChapters()) {
        // A hidden chapter shows no title row, and always its pages.
        const bool hidden = chapter->hidden();
        // The hidden flag is tested first, so a stored closed flag can't drop the pages of a
        // chapter that has no title row to stand for them.
        const bool open = hidden || printOpenBinding(*context(), state_.chapterDisplayBinding(chapter)).get();
        if (!hidden)
            rows.addTitleRow(0, QStringLiteral("Chapter %1 - ").arg(chapter->number()), chapter->title(), chapterFonts,
                             chapter->pageNumber(), open);
        if (!open)
            continue;
        for (Page *page : chapter->sortedPages()) {
            const bool pageOpen = printOpenBinding(*context(), state_.pageDisplayBinding(page)).get();
            rows.addTitleRow(indent, QString(), page->title(), pageFonts, page->pageNumber(), pageOpen);
            if (!pageOpen)
                continue;
            // The paragraph lines under a page stand 3 points apart.
            const QList<Paragraph *> paragraphs = page->sortedParagraphs();
            // The gap goes in before every title but the first, so three paragraphs get two gaps
            // and a single one none.
            for (qsizetype index = 0; index < paragraphs.size(); ++index) {
                if (index > 0)
                    rows.addGap(3);
                rows.addTitleOnlyRow(2 * indent, 0, paragraphs[index]->title(), paragraphFont);
            }
        }
    }
    printedRows()->setArrowSide(rows.arrowSide());
    // The height is read before takeRows() hands the rows over. Inside one call the two arguments
    // could be evaluated in either order.
    const int height = rows.bottom();
    printedRows()->setRows(rows.takeRows(), height);
}

} // namespace qw

#include "moc_SectionView.cpp"
