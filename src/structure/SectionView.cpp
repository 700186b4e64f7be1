#include "structure/SectionView.h"

#include "app/FocusedValueRegistry.h"
#include "model/settings/DocumentDefaults.h"
#include "structure/SectionPageLineActions.h"
#include "structure/SectionViewChapterHeaderLine.h"
#include "window/ViewStateJson.h"

namespace qw {

namespace {
// A printed section opens what the printing window's section view had open.
void loadPrintedSectionViewState(SectionViewState &state, Section &section, const QHash<QUuid, QByteArray> &records)
{
    const std::optional<viewstatejson::TwoFlagMaps> maps = viewstatejson::decodeTwoFlagMaps(
        QStringLiteral("chapterDisplayStatus"), QStringLiteral("pagesDisplayStatus"), records.value(section.uuid()));
    if (!maps)
        return;
    for (Chapter *chapter : section.chapters()) {
        state.setChapterDisplayStatus(maps->first.value(chapter->uuid(), false), chapter);
        for (Page *page : chapter->pages())
            state.setPageDisplayStatus(maps->second.value(page->uuid(), false), page);
    }
}

FocusedValues sectionViewTitlePublished(Section *section)
{
    FocusedValues values;
    values.focusedSection = section;
    return values;
}
} // namespace

SectionView::SectionView(Section *section, OutlineContext context, QWidget *parent)
    : OutlinePage(std::move(context), parent), section_(section), chapterLines_(lineLayout())
{
    buildPage(new OutlinePageHeaderLine(this->context(), section, this),
              new OutlineTitleField(titleBinding(section), sectionViewTitlePublished(section), this));
    observe(section);
    observe(&state_, &OutlineViewState::objectWillChange);
    refreshNow();
    publishSelections();
}

SectionView::~SectionView() = default;

SectionViewChapterHeaderLine *SectionView::chapterLine(const Chapter *chapter) const
{
    return chapter ? chapterLines_.widget(chapter->id()) : nullptr;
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

void SectionView::refresh()
{
    if (section_->isDeleted())
        return;
    if (!state_.isInitialized()) {
        if (!state_.document()) {
            state_.setDocument(env().document);
            state_.setSection(section_);
            state_.loadViewState();
        }
        if (context()->isPrinting())
            loadPrintedSectionViewState(state_, *section_, context()->windowViewsStates);
        state_.setInitialized(true);
    }
    refreshPage(scaledTitleFont(context()->defaults().sectionTitleFont(), context()->scaleFactor()),
                QStringLiteral("Section %1 - ").arg(section_->number()));

    QHash<DisplayableID, Chapter *> chapters;
    QList<DisplayableID> keys;
    for (Chapter *chapter : section_->sortedChapters()) {
        keys << chapter->id();
        chapters.insert(chapter->id(), chapter);
    }
    chapterLines_.reconcile(linesToMake(keys), [this, &chapters](const DisplayableID &id) {
        Chapter *chapter = chapters.value(id);
        return new SectionViewChapterHeaderLine(context(), &state_, chapter,
                                                printOpenBinding(*context(), state_.chapterDisplayBinding(chapter)));
    });
}

} // namespace qw
