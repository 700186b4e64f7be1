/*
 * Lists the document's sections and navigates to the one clicked. Changes of the outline, the
 * displayed object or the window's view state schedule a refresh(), which rebuilds the whole list,
 * sets the current section in bold and reports the width needed back to the view state.
 */
#include "window/SectionsSidePane.h"

#include "model/Chapter.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/StructureGeneration.h"
#include "window/DisplayedObjectTitle.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace qw {

namespace {

constexpr int lineMargin = 24;
// 13 pixels at the scale a new document opens with (1.33).
constexpr double linePixelSize = 10;

// The section that holds what the page area shows (the section itself, or the one above a chapter, page or
// paragraph); null for the generated pages.
const Section *sectionShown(QuirewrightDocument &document)
{
    PageController *pageController = document.pageController();
    Displayable *shown = pageController ? pageController->dynamicPage(pageController->displayedObjectID()) : nullptr;
    // The steps must run from the innermost kind outwards, since each hands its result to the
    // next: a paragraph becomes its root's page, then that page's chapter, then the section. A
    // page or chapter joins partway, and a null falls through every cast to the end.
    if (auto *paragraph = dynamic_cast<Paragraph *>(shown))
        shown = paragraph->rootParagraph() ? paragraph->rootParagraph()->page() : nullptr;
    if (auto *page = dynamic_cast<Page *>(shown))
        shown = page->chapter();
    if (auto *chapter = dynamic_cast<Chapter *>(shown))
        shown = chapter->section();
    return dynamic_cast<const Section *>(shown);
}

} // namespace

SectionsSidePane::SectionsSidePane(ViewEnv env, QWidget *parent)
    : RefreshingView(std::move(env), parent)
    , list_(new QListWidget(this))
{
    list_->setFrameShape(QFrame::NoFrame);
    list_->setAttribute(Qt::WA_TranslucentBackground);
    list_->viewport()->setAutoFillBackground(false);
    // Clicking a line leaves the keyboard focus where it was.
    list_->setFocusPolicy(Qt::NoFocus);
    // A pane narrower than its lines shortens them rather than scrolling sideways.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideRight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 8, 0, 0);
    column->addWidget(list_);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The line carries the section's UUID rather than a pointer. Navigation only schedules
        // this pane's refresh, so the clicked item is not cleared while its signal is still being
        // handled.
        const QUuid uuid = item->data(Qt::UserRole).toUuid();
        if (this->env().document && this->env().document->pageController())
            this->env().document->pageController()->navigate(DisplayableID(uuid, DisplayableType::section));
    });
    if (QuirewrightDocument *document = this->env().document) {
        if (ObjectContext *context = document->objectContext())
            observe(StructureGeneration::counterOf(context), &StructureGeneration::outlineChanged);
        if (PageController *pageController = document->pageController())
            observe(pageController, &PageController::displayedObjectIDChanged);
    }
    observe(this->env().contentViewState.data(), &ContentViewState::objectDidChange);
    refresh();
}

void SectionsSidePane::refresh()
{
    // Clearing comes before the document check, so a closed document leaves an empty list.
    list_->clear();
    QuirewrightDocument *document = env().document;
    if (!document || !document->objectContext())
        return;
    // The lines follow the window's zoom, and the section of the page shown stands out.
    QFont font = list_->font();
    font.setPixelSize(std::max(1, qRound(linePixelSize * env().scaleFactor())));
    list_->setFont(font);
    const Section *current = sectionShown(*document);
    int widest = 0;
    for (Section *section : document->sortedSections()) {
        auto *item = new QListWidgetItem(displayedObjectTitle(section), list_);
        item->setData(Qt::UserRole, section->uuid());
        QFont lineFont = font;
        lineFont.setBold(section == current);
        item->setFont(lineFont);
        // Measured with the line's own font, because the bold current line can be wider than the
        // others.
        widest = std::max(widest, QFontMetrics(item->font()).horizontalAdvance(item->text()));
    }
    if (ContentViewState *state = env().contentViewState) {
        const QSizeF needed(widest + lineMargin, state->maxSidePaneSize().height());
        // The view state's announcements refresh this pane, so assigning an unchanged size each
        // time could keep it refreshing without end. Only the width is worked out here, for
        // example 120 + 24 = 144; the height goes back as it was.
        if (needed != state->maxSidePaneSize())
            state->setMaxSidePaneSize(needed);
    }
}

} // namespace qw

#include "moc_SectionsSidePane.cpp"
