#include "window/ParagraphViewState.h"

#include "items/ItemInsertion.h"
#include "model/DataTable.h"
#include "model/DocumentChanges.h"
#include "model/Figure.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "window/ContentViewState.h"
#include "window/ParagraphViewStateStore.h"
#include "window/WindowContentViewState.h"

#include <QFileDialog>
#include <QMessageBox>

namespace qw {

namespace {

QString chooseFileInDialog(const ParagraphViewState::FileChoice &choice)
{
    QFileDialog dialog(nullptr, choice.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::FileName, choice.nameFieldLabel);
    dialog.setMimeTypeFilters(choice.mimeTypes);
    dialog.setToolTip(choice.message);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void showFailureAlert(const QString &message, const QString &information)
{
    QMessageBox alert(QMessageBox::Warning, QString(), message);
    alert.setInformativeText(information);
    alert.exec();
}

std::function<QString(const ParagraphViewState::FileChoice &)> &fileChooser()
{
    static std::function<QString(const ParagraphViewState::FileChoice &)> chooser = chooseFileInDialog;
    return chooser;
}

std::function<void(const QString &, const QString &)> &failureAlert()
{
    static std::function<void(const QString &, const QString &)> alert = showFailureAlert;
    return alert;
}

Result<Movie *> addMovie(const TextHolder &holder, const QString &path, qint64 location)
{
    return holder.addMovieFromFile(path, location);
}

Result<PDFObject *> addPDF(const TextHolder &holder, const QString &path, qint64 location)
{
    return holder.addPDFFromFile(path, location);
}

} // namespace

ParagraphViewState::ParagraphViewState(QObject *parent) : QObject(parent) {}

ParagraphViewState::~ParagraphViewState()
{
    if (parentState_)
        parentState_->removeChild(this);
    if (ContentViewState *window = contentViewStateOf(document_); window && window->focusedParagraphViewState() == this)
        window->setFocusedParagraphViewState(nullptr);
}

void ParagraphViewState::setDocument(QuirewrightDocument *document)
{
    document_ = document;
    disconnect(storeHandler_);
    if (DocumentChanges *changes = document ? DocumentChanges::of(document->objectContext()) : nullptr)
        storeHandler_ = connect(changes, &DocumentChanges::storeViewState, this, &ParagraphViewState::storeViewState);
}

Paragraph *ParagraphViewState::paragraph() const
{
    return paragraph_ && !paragraph_->isDeleted() ? paragraph_ : nullptr;
}

void ParagraphViewState::setParagraph(Paragraph *paragraph)
{
    paragraph_ = paragraph;
    if (!this->paragraph())
        return;
    // The stored flag is only where the state starts: the window's flag (which loadViewState reads) may
    // be newer, and is left as it is.
    isDisplayed_ = paragraph->isDisplayed();
    textLines_ = paragraph->textLines();
    if (isDisplayed_)
        requests_.requestSubviewsUpdate();
    emit objectDidChange();
}

Note *ParagraphViewState::note() const
{
    return note_ && !note_->isDeleted() ? note_ : nullptr;
}

void ParagraphViewState::setParentState(ParagraphViewState *parent)
{
    if (parent == parentState_ || parent == this)
        return;
    if (parentState_)
        parentState_->removeChild(this);
    parentState_ = parent;
    if (parent)
        parent->children_.append(this);
}

QList<ParagraphViewState *> ParagraphViewState::children() const
{
    QList<ParagraphViewState *> states;
    for (const QPointer<ParagraphViewState> &child : children_) {
        if (child)
            states.append(child);
    }
    return states;
}

void ParagraphViewState::removeChild(ParagraphViewState *child)
{
    children_.removeIf([child](const QPointer<ParagraphViewState> &listed) { return listed.isNull() || listed == child; });
}

void ParagraphViewState::setNoteViewState(ParagraphViewState *noteState)
{
    noteViewState_ = noteState;
    if (noteState)
        noteState->setRelativeNoteWidth(relativeNoteWidth_);
}

void ParagraphViewState::setDisplayed(bool displayed)
{
    isDisplayed_ = displayed;
    ContentViewState *window = contentViewStateOf(document_);
    if (const Paragraph *shown = paragraph(); shown && window) {
        ParagraphDisplayStates &states = window->paragraphDisplayStates();
        if (states.value(shown->uuid(), false) != displayed)
            states.insert(shown->uuid(), displayed);
    }
    if (displayed) {
        requests_.requestSubviewsUpdate();
        if (noteViewState_)
            noteViewState_->requests().requestSubviewsUpdate();
    }
    emit objectDidChange();
}

void ParagraphViewState::setTextViewSize(const QSizeF &size)
{
    textViewSize_ = size;
    emit objectDidChange();
}

void ParagraphViewState::setRelativeNoteWidth(double share)
{
    relativeNoteWidth_ = share;
    if (paragraph() && noteViewState_)
        noteViewState_->setRelativeNoteWidth(share);
    emit objectDidChange();
}

void ParagraphViewState::toggleTextLines()
{
    textLines_ = !textLines_;
    requests_.requestRedraw();
    emit objectDidChange();
}

void ParagraphViewState::textDidGainFocus()
{
    if (ContentViewState *window = contentViewStateOf(document_))
        window->setFocusedParagraphViewState(this);
}

void ParagraphViewState::textDidLoseFocus()
{
    if (ContentViewState *window = contentViewStateOf(document_); window && window->focusedParagraphViewState() == this)
        window->setFocusedParagraphViewState(nullptr);
}

void ParagraphViewState::storeParagraphViewState()
{
    ContentViewState *window = contentViewStateOf(document_);
    if (const Note *shownNote = note(); shownNote && window) {
        if (const Paragraph *owner = shownNote->paragraph(); owner && !owner->isDeleted())
            window->windowViewsStates().insert(owner->uuid(), ParagraphViewStateStore{relativeNoteWidth_}.encode());
    }
    // The switch is view state: it reaches the file with the next save, without an undo step.
    if (Paragraph *shown = paragraph(); shown && shown->textLines() != textLines_ && document_ && !document_->isReadOnly()) {
        const ObjectContext::BaselineScope asViewState(document_->objectContext());
        shown->setTextLines(textLines_);
    }
}

void ParagraphViewState::storeViewState()
{
    storeParagraphViewState();
    for (ParagraphViewState *child : children())
        child->storeViewState();
}

void ParagraphViewState::loadViewState()
{
    const Paragraph *shown = paragraph();
    if (!shown) {
        setDisplayed(false);
        return;
    }
    ContentViewState *window = contentViewStateOf(document_);
    if (!window) {
        setDisplayed(shown->isDisplayed());
        return;
    }
    const auto record = window->windowViewsStates().constFind(shown->uuid());
    if (record != window->windowViewsStates().cend()) {
        if (const std::optional<ParagraphViewStateStore> stored = ParagraphViewStateStore::decode(record.value()))
            setRelativeNoteWidth(stored->relativeNoteWidth);
    } else if (const Note *ownNote = shown->note();
               ownNote && !ownNote->isDeleted() && ParagraphViewStateStore::isNoteShare(ownNote->relativeWidth())) {
        setRelativeNoteWidth(ownNote->relativeWidth());
    }
    const auto flag = window->paragraphDisplayStates().constFind(shown->uuid());
    setDisplayed(flag != window->paragraphDisplayStates().cend() ? flag.value() : shown->isDisplayed());
}

void ParagraphViewState::setSubparagraphsDisplayed(bool displayed)
{
    for (ParagraphViewState *child : children()) {
        child->setDisplayed(displayed);
        child->setSubparagraphsDisplayed(displayed);
        child->storeParagraphViewState();
    }
    ContentViewState *window = contentViewStateOf(document_);
    const Paragraph *shown = paragraph();
    if (!window || !shown)
        return;
    for (const Paragraph *child : shown->children()) {
        if (displayed)
            Paragraph::openSubtree(child, window->paragraphDisplayStates());
        else
            Paragraph::closeSubtree(child, window->paragraphDisplayStates());
    }
}

void ParagraphViewState::openParentParagraphs()
{
    setDisplayed(true);
    if (parentState_)
        parentState_->setDisplayed(true);
    ContentViewState *window = contentViewStateOf(document_);
    if (const Paragraph *shown = paragraph(); shown && window)
        shown->expandAncestors(window->paragraphDisplayStates());
}

void ParagraphViewState::setFileChooser(std::function<QString(const FileChoice &)> chooser)
{
    fileChooser() = chooser ? std::move(chooser) : chooseFileInDialog;
}

void ParagraphViewState::setFailureAlert(std::function<void(const QString &, const QString &)> alert)
{
    failureAlert() = alert ? std::move(alert) : showFailureAlert;
}

void ParagraphViewState::setTextViewController(QObject *controller, std::function<qint64()> selectionLocation)
{
    textViewController_ = controller;
    selectionLocation_ = std::move(selectionLocation);
}

qint64 ParagraphViewState::selectionLocation() const
{
    if (!textViewController_ || !selectionLocation_)
        return 0;
    return std::max<qint64>(0, selectionLocation_());
}

std::optional<TextHolder> ParagraphViewState::textHolder() const
{
    if (Paragraph *shown = paragraph())
        return TextHolder(shown);
    if (Note *shownNote = note())
        return TextHolder(shownNote);
    return std::nullopt;
}

void ParagraphViewState::insertFigureAtSelection()
{
    const std::optional<TextHolder> holder = textHolder();
    if (!holder)
        return;
    ItemInsertion step(holder->context());
    Figure *figure = holder->attachFigure(nullptr, selectionLocation());
    step.inserted(figure);
    if (figure)
        requests_.requestSubviewsUpdate();
}

void ParagraphViewState::insertTableAtSelection()
{
    const std::optional<TextHolder> holder = textHolder();
    if (!holder)
        return;
    ItemInsertion step(holder->context());
    DataTable *table = holder->attachTable(nullptr, selectionLocation());
    step.inserted(table);
    if (!table)
        return;
    requests_.requestSubviewsUpdate();
}

template<typename Item>
void ParagraphViewState::insertFileAtSelection(const FileChoice &choice,
                                               Result<Item *> (*add)(const TextHolder &, const QString &, qint64),
                                               const QString &failure, const QString &information)
{
    const qint64 location = selectionLocation();
    const QString path = fileChooser()(choice);
    if (path.isEmpty())
        return;
    if (const std::optional<TextHolder> holder = textHolder()) {
        ItemInsertion step(holder->context());
        const Result<Item *> added = add(*holder, path, location);
        if (added && *added) {
            step.inserted(*added);
            requests_.requestSubviewsUpdate();
            return;
        }
    }
    failureAlert()(failure, information);
}

void ParagraphViewState::insertMovieAtSelection()
{
    insertFileAtSelection<Movie>({QStringLiteral("Movie Selection"), QStringLiteral("Select a movie file"), QStringLiteral("Movie file"),
                                  {QStringLiteral("video/mp4"), QStringLiteral("video/quicktime"), QStringLiteral("video/x-m4v"),
                                   QStringLiteral("video/webm"), QStringLiteral("video/x-matroska"), QStringLiteral("video/mpeg")}},
                                 addMovie, QStringLiteral("Failure to create a new movie."),
                                 QStringLiteral("The movie could not be inserted."));
}

void ParagraphViewState::insertPDFAtSelection()
{
    insertFileAtSelection<PDFObject>({QStringLiteral("PDF Document Selection"), QStringLiteral("Select a pdf file"),
                                      QStringLiteral("PDF Document"), {QStringLiteral("application/pdf")}},
                                     addPDF, QStringLiteral("Failure to create a new pdf document."),
                                     QStringLiteral("The pdf document could not be inserted."));
}

void ParagraphViewState::navigateToParagraph()
{
    PageController *pageController = document_ ? document_->pageController() : nullptr;
    if (const Paragraph *shown = paragraph(); shown && pageController)
        pageController->navigate(shown->id());
}

void ParagraphViewState::navigateToPage()
{
    const Paragraph *shown = paragraph();
    const Paragraph *root = shown ? shown->rootParagraph() : nullptr;
    const Page *page = root ? root->page() : nullptr;
    if (!page)
        return;
    openParentParagraphs();
    if (PageController *pageController = document_ ? document_->pageController() : nullptr)
        pageController->navigate(page->id());
}

bool ParagraphViewState::isDisplayedObject() const
{
    const Paragraph *shown = paragraph();
    const PageController *pageController = document_ ? document_->pageController() : nullptr;
    return shown && pageController && pageController->displayedObjectID() == shown->id();
}

} // namespace qw

#include "moc_ParagraphViewState.cpp"
