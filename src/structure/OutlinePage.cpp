/*
 * Builds the frame shared by outline pages and keeps its number, title, header and margins
 * current. The constructor seals the context, then buildPage() must run before the first
 * refreshPage(), which uses the header and title field it stores. From there the page takes one of
 * two forms: printed rows laid out in full, or a lazy line stack in a scroll area. The title
 * number also follows outline changes directly, between refreshes.
 */
#include "structure/OutlinePage.h"

#include "model/StructureGeneration.h"
#include "model/settings/DocumentDefaults.h"
#include "window/GeneratedPageFrame.h"

namespace qw {

OutlinePage::OutlinePage(OutlineContext context, QWidget *parent)
    : RefreshingView(context.env, parent)
    , numberText_(new QLabel(this))
    , column_(new QVBoxLayout(this))
{
    // The callback has to be set before the next line, which moves the context into a shared const
    // object that lines can read but not alter.
    context.selectionChanged = [this] { publishSelections(); };
    context_ = std::make_shared<const OutlineContext>(std::move(context));
    numberText_->setTextFormat(Qt::PlainText);
    column_->setSpacing(0);
    observe(context_->env.contentViewState.data(), &ContentViewState::objectDidChange);
    // A section or chapter deleted or moved before this page's object renumbers it without announcing
    // it (the window moves to the next section before deleting the one it showed). The number is cheap
    // to read: it follows at once, without refreshing the page's lines. A printed page follows nothing.
    StructureGeneration *outline =
        context_->document && !context_->isPrinting() ? StructureGeneration::counterOf(context_->document->objectContext()) : nullptr;
    // The counter is null when printing or without a document, and the number then changes only
    // through refreshPage().
    if (outline)
        connect(outline, &StructureGeneration::outlineChanged, this, &OutlinePage::showTitleNumber);
}

void OutlinePage::buildPage(OutlinePageHeaderLine *header, OutlineTitleField *titleField)
{
    header_ = header;
    titleField_ = titleField;
    titleField_->setReadOnly(context_->isPrinting());
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(3);
    titleRow->addWidget(numberText_);
    titleRow->addWidget(titleField_);
    titleRow->addStretch(1);
    column_->addWidget(header_);
    column_->addSpacing(GeneratedPageFrame::partGap);
    column_->addLayout(titleRow);
    column_->addSpacing(context_->isPrinting() ? GeneratedPageFrame::printedTitleGap : GeneratedPageFrame::partGap);

    auto *list = new QWidget;
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    if (context_->isPrinting()) {
        printedRows_ = new PrintedRows(list);
        listColumn->addWidget(printedRows_);
        listColumn->addStretch(1);
        column_->addWidget(list);
        column_->addSpacing(10);
        // Returning here leaves lines_ and scrollArea_ null, which makes showLinesFor() do nothing
        // and lineFor() return null on a print run.
        return;
    }
    lines_ = new LazyLineStack(list);
    listColumn->addWidget(lines_);
    listColumn->addStretch(1);
    scrollArea_ = GeneratedPageFrame::makeListArea(list, this);
    // The stretch factor gives the list all height left over by the header and title row.
    column_->addWidget(scrollArea_, 1);
}

void OutlinePage::setUpStateOnce(OutlineViewState &state, const std::function<void()> &setOwner,
                                 const std::function<void()> &loadPrinted)
{
    if (state.isInitialized())
        return;
    // A state that already has a document keeps its links and loaded values; only the print step
    // and the initialized mark still apply. For a new one the document and owner are set first, so
    // that loadViewState() finds both in place.
    if (!state.document()) {
        state.setDocument(env().document);
        setOwner();
        state.loadViewState();
    }
    if (context_->isPrinting())
        loadPrinted();
    state.setInitialized(true);
}

void OutlinePage::refreshPage(const Font &titleFont)
{
    const QMargins margins = GeneratedPageFrame::marginsFor(context_->defaults().pageBorderWidth());
    // Margins and font are compared first, so a refresh that changes neither does not trigger a
    // new layout.
    if (column_->contentsMargins() != margins)
        column_->setContentsMargins(margins);
    const QFont font = titleFont.toQFont();
    if (numberText_->font() != font)
        numberText_->setFont(font);
    showTitleNumber();
    titleField_->refresh(font);
    header_->refresh();
}

void OutlinePage::showTitleNumber()
{
    // An empty text means the object is gone, so the last number stays on show.
    if (const QString text = titleNumberText(); !text.isEmpty())
        numberText_->setText(text);
}

} // namespace qw

#include "moc_OutlinePage.cpp"
