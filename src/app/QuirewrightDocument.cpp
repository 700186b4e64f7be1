/*
 * Ties a document object to one package on disk, from opening the store to closing it.
 * setDatabaseURL() runs openStore() once, which creates the persistent document, hands its context
 * and resources to the rest of the model, and prepares navigation, defaults and the first page.
 * Saving commits the editors before the persistent document writes. The ways of closing differ in
 * what they keep, but all end in finishClosing(), which detaches the model and sets closed_.
 * persistentDocument_ is null before opening and stays in place after closing, so it can still
 * answer questions then.
 */
#include "app/QuirewrightDocument.h"

#include "app/AppDelegate.h"
#include "app/DocumentPackage.h"
#include "app/FileOperations.h"
#include "app/FirstSection.h"
#include "app/PackageErrors.h"
#include "app/PersistentDocument.h"
#include "app/QuirewrightState.h"
#include "app/ResourceManager.h"
#include "items/FigureImage.h"
#include "model/Chapter.h"
#include "model/DocumentRegistry.h"
#include "model/ListObjectProtocol.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/SiblingOrder.h"
#include "model/settings/DocumentDefaults.h"

#include <QDebug>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace qw {

namespace {

// Error codes of the document object.
constexpr int kUnsupportedTypeCode = 66;
constexpr int kConnectionFailedCode = 68;
// The package check reports code 1, the working copy code 65.
constexpr int kPackageCheckCode = 1;
constexpr int kWorkingCopyCode = 65;

const SiblingOrder &sectionOrder()
{
    static const SiblingOrder order(QStringLiteral("sectionSortNumber"));
    return order;
}

// The readable name of the file's type for an error message, or the type's plain name when the
// MIME database has no description for it.
QString typeDescription(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

// Held in a function so that it exists on first use, whatever the order in which static objects
// are set up. One maker serves all documents.
QuirewrightDocument::DynamicPagesMaker &dynamicPagesMaker()
{
    static QuirewrightDocument::DynamicPagesMaker maker;
    return maker;
}

// The delegate is looked up at every call of the returned function, not once here, so an observer
// follows a delegate that is made later. The result is null while there is no delegate or it has
// no state.
UndoObserver::StateLookup applicationState()
{
    return []() -> QuirewrightState * {
        AppDelegate *delegate = AppDelegate::shared();
        return delegate ? delegate->quirewrightState() : nullptr;
    };
}

} // namespace

// All kinds of initialization failure get the same code 68; errorKind is not passed on, so a
// caller that needs it must read the original error.
Error QuirewrightDocumentInitializationError::toError() const
{
    // The store's reason opens with "Reason: " already; a second one would read "Reason: Reason: ".
    const QString reasonPrefix = QStringLiteral("Reason: ");
    const QString reason = infoText.startsWith(reasonPrefix) ? infoText : reasonPrefix + infoText;
    return customErrorWithDomain(quirewrightErrorDomain, kConnectionFailedCode, messageText + reason);
}

QuirewrightDocument::QuirewrightDocument(const QString &workingCopyBaseFolder, ApplicationDefaults *applicationDefaults,
                                         QObject *parent)
    : OwningDocument(parent)
    , workingCopyBaseFolder_(workingCopyBaseFolder)
    , applicationDefaults_(applicationDefaults)
    , documentDefaults_(std::make_unique<DocumentDefaults>(applicationDefaults))
{
    // These defaults serve until a store is connected; openStore() replaces them with those loaded
    // from it.
    setDocumentDefaults(documentDefaults_.get());
}

QuirewrightDocument::~QuirewrightDocument()
{
    // Also covers a document destroyed without being closed, which would otherwise leave a
    // dangling pointer in the registry.
    DocumentRegistry::unregisterDocument(this);
}

void QuirewrightDocument::setDynamicPagesMaker(DynamicPagesMaker maker)
{
    dynamicPagesMaker() = std::move(maker);
}

PageControllerDocument::DynamicPages QuirewrightDocument::makeDynamicPages()
{
    return dynamicPagesMaker() ? dynamicPagesMaker()(this) : DynamicPages{};
}

void QuirewrightDocument::saveAfterNavigation()
{
    // Nobody is asked here and the failure is only logged, but save() has set lastSaveFailed_, so
    // the document still counts as edited.
    if (Status saved = save(); !saved)
        qInfo().noquote() << QStringLiteral("Error when saving the document after navigating. Reason: ")
                                 + saved.error().localizedDescription;
}

// Accepts the package folder itself or the store file directly inside it, and gives the folder in
// both cases. Any other path, an empty one included, ends in the unsupported type error.
Result<QString> QuirewrightDocument::packagePathForFile(const QString &path)
{
    const QString clean = files::normalizedPath(path);
    const QFileInfo file(clean);
    if (!clean.isEmpty() && hasPackageExtension(clean))
        return clean;
    const QString folder = files::parentFolder(clean);
    if (file.fileName() == kStoreFileName && hasPackageExtension(folder))
        return folder;
    return customErrorWithDomain(quirewrightErrorDomain, kUnsupportedTypeCode,
                                 QStringLiteral("Error in initializing a QuirewrightDocument. The type ") + typeDescription(clean)
                                     + QStringLiteral(" can not be initialized."));
}

QString QuirewrightDocument::packagePath() const
{
    // databaseURL_ names the store file, so the package is its parent folder. Closing does not
    // clear it, so the path can still be asked for afterwards.
    return databaseURL_.isEmpty() ? QString() : files::parentFolder(databaseURL_);
}

QString QuirewrightDocument::activeContainerURL() const
{
    const ResourceManager *manager = resourceManager();
    return manager ? manager->activeBaseContainerURL() : QString();
}

bool QuirewrightDocument::hasRecoveredChanges() const
{
    return persistentDocument_ && persistentDocument_->holdsRecoveredChanges();
}

bool QuirewrightDocument::recoveredChangesWereKeptOnClosing() const
{
    return persistentDocument_ && persistentDocument_->recoveredChangesWereKeptOnClosing();
}

ResourceManager *QuirewrightDocument::resourceManager() const
{
    return persistentDocument_ ? persistentDocument_->resourceManager() : nullptr;
}

Status QuirewrightDocument::setDatabaseURL(const QString &storePathGiven)
{
    const QString storePath = files::normalizedPath(storePathGiven);
    // Giving the same path again is a success that does nothing. A different path is refused once
    // a store is connected, because a document object serves one package in its lifetime.
    if (storePath == databaseURL_)
        return {};
    if (persistentDocument_ || closed_)
        return QuirewrightDocumentInitializationError{
            QStringLiteral("Error in creating a document at: ") + files::parentFolder(storePath) + QStringLiteral("."),
            QStringLiteral("The document is connected to another package already."),
            QuirewrightDocumentInitializationError::ErrorKind::internalError}
            .toError();

    // Set before the store is opened, because openStore() registers the document under
    // packagePath(), which is derived from it. A failure clears it again.
    databaseURL_ = storePath;
    connectionFailure_ = openStore(files::parentFolder(storePath));
    if (connectionFailure_) {
        databaseURL_.clear();
        return connectionFailure_->toError();
    }
    return {};
}

// The connection, step by step; only the first step can fail.
std::optional<QuirewrightDocumentInitializationError> QuirewrightDocument::openStore(const QString &packagePath)
{
    using Kind = QuirewrightDocumentInitializationError::ErrorKind;
    const QString messageText = QStringLiteral("Error in creating a document at: ") + packagePath + QStringLiteral(".");

    // The package check, the working copy (with its resource manager) and the store on it.
    Result<std::unique_ptr<PersistentDocument>> opened = PersistentDocument::open(packagePath, workingCopyBaseFolder_);
    if (!opened) {
        const Error &error = opened.error();
        // Code 1 means the package itself did not pass its check and gets a kind of its own. Of
        // the rest, a package in use is told apart; a failed working copy is logged as well but
        // reported like any other store failure.
        if (error.code == kPackageCheckCode)
            return QuirewrightDocumentInitializationError{
                messageText,
                QStringLiteral("The internal document structure could not be created. Reason: ") + error.localizedDescription,
                Kind::containerStructurInvalid};
        if (error.code == kWorkingCopyCode)
            qInfo().noquote() << QStringLiteral("Error in creating the mirrored document. Reason: ") + error.localizedDescription;
        return QuirewrightDocumentInitializationError{messageText, QStringLiteral("Reason: ") + error.localizedDescription,
                                                      error.code == kPackageInUseCode ? Kind::packageInUse
                                                                                      : Kind::persistentDocumentInvalid};
    }
    persistentDocument_ = std::move(*opened);
    ObjectContext *context = persistentDocument_->objectContext();
    if (!context)
        return QuirewrightDocumentInitializationError{messageText, QStringLiteral("The document store could not be created."),
                                                      Kind::persistentDocumentInvalid};
    // The context and resources come first: the page controller, the defaults and the first page
    // below all work on them.
    setObjectContext(context);
    setResources(persistentDocument_->resources());

    pageController_ = std::make_unique<PageController>(context);
    // The assignment deletes the defaults made in the constructor, so the new ones must be handed
    // on in the next line before anything asks for them. connectNavigation() reads them too, for
    // the object to show first.
    documentDefaults_ = DocumentDefaults::loadedFor(context, this, applicationDefaults_);
    setDocumentDefaults(documentDefaults_.get());
    connectNavigation();
    setPageController(pageController_.get());

    persistentDocument_->setDocument(this);
    persistentDocument_->setUndoManager(storeUndoManager());
    registerAsOpenDocument();
    // Figures stored before pixel sizes were kept; their files are reachable now that it is registered.
    FigureImage::measureUnmeasuredFigures(*context);
    // May insert a first section into an empty store, so it comes before the sections are
    // numbered.
    showFirstPage();
    renumberSections();
    initialized_ = true;
    emit changed();
    return std::nullopt;
}

// The generated pages and the object the window opens on: the table of contents, or the object the
// store names as shown when the document was last saved.
void QuirewrightDocument::connectNavigation()
{
    pageController_->setDocument(this);
    // The generated pages must exist before the stored object is looked up among them below.
    pageController_->createDynamicPages();
    // An object deleted since, or the search results (empty after opening), leave the table of contents.
    const std::optional<DisplayableID> initial = documentDefaults_->initialDisplayableID();
    if (initial && initial->type() != DisplayableType::listOfSearchResults && pageController_->dynamicPage(*initial))
        pageController_->setDisplayedObjectID(*initial);
}

void QuirewrightDocument::registerAsOpenDocument()
{
    DocumentRegistry::registerDocument(this, packagePath());
    // The first call makes the lookup, the second runs it. Listeners of the state learn here that
    // the set of open documents changed.
    if (QuirewrightState *state = applicationState()())
        state->notifyChanged();
}

void QuirewrightDocument::showFirstPage()
{
    ObjectContext *context = objectContext();
    if (!context)
        return;
    const auto fetchPages = [context] {
        Result<QList<Page *>> pages = context->fetch<Page>(Page::fetchRequest());
        return pages ? *pages : QList<Page *>{};
    };
    QList<Page *> pages = fetchPages();
    if (pages.isEmpty()) {
        // A new store has no pages; the first section is inserted and the pages are fetched again
        // to find the one to show.
        insertFirstSection(*persistentDocument_);
        pages = fetchPages();
    }
    if (!pages.isEmpty())
        pageController_->setPageID(pages.constFirst()->id());
}

void QuirewrightDocument::attachUndoManager()
{
    // Before the store is open there is nothing to hand the undo manager to; openStore() does it
    // then.
    if (persistentDocument_)
        persistentDocument_->setUndoManager(storeUndoManager());
    if (undoManager_)
        undoObserver_ = UndoObserver(undoManager_, applicationState());
}

bool QuirewrightDocument::isDocumentEdited() const
{
    if (isReadOnly())
        return false;
    // After a failed save the document counts as edited whatever the persistent document says,
    // until a later save succeeds.
    return lastSaveFailed_ || (persistentDocument_ && persistentDocument_->isDocumentEdited());
}

bool QuirewrightDocument::packageStoreReplaced() const
{
    return persistentDocument_ && persistentDocument_->isOpen() && persistentDocument_->packageStoreReplaced();
}

bool QuirewrightDocument::isReadOnly() const
{
    return persistentDocument_ && persistentDocument_->isReadOnly();
}

// Null for a read-only document, so the store records no undo steps.
UndoManager *QuirewrightDocument::storeUndoManager() const
{
    // Nothing of a read-only document is kept, so there is nothing to undo either.
    return isReadOnly() ? nullptr : undoManager_.data();
}

Status QuirewrightDocument::save(PersistentDocument::ReplacedStore replacedStore)
{
    // Saving a read-only document succeeds without committing editors or sending aboutToSave, and
    // so does not hold up close().
    if (isReadOnly())
        return {};
    // The editors hand over their text first and the listeners of aboutToSave add theirs, so both
    // are in the context when the store is written.
    commitEditing();
    emit aboutToSave();
    if (!persistentDocument_ || !persistentDocument_->isOpen())
        return {};
    const Status saved = persistentDocument_->save(replacedStore);
    lastSaveFailed_ = !saved.ok();
    return saved;
}

Status QuirewrightDocument::close()
{
    if (closed_)
        return {};
    if (preferenceWindow_)
        preferenceWindow_->close();
    // A store that another program put in the package's place gets nothing of a document with nothing new to
    // write, not even its view state, and nobody is asked where to write it.
    if (persistentDocument_ && persistentDocument_->hasNothingForReplacedStore())
        return finishClosing([this] { return persistentDocument_->close(); });
    // Must come before save(), since the view state only goes along with the next write.
    if (keepsViewStateOnClosing())
        keepViewStateWithNextWrite();
    // Nothing is cleared away or written back unless the package holds every change first.
    if (Status saved = save(); !saved)
        return saved;

    // The package holds every change now, so the persistent document's close does not save again.
    return finishClosing([this] { return persistentDocument_ ? persistentDocument_->close() : Status(); });
}

// Bypasses save(): the editors are committed, but aboutToSave is not sent and lastSaveFailed_
// stays as it is. A document that was never opened or is closed already counts as a success.
Status QuirewrightDocument::keepInWorkingCopy()
{
    if (closed_ || !persistentDocument_)
        return {};
    // What the editors still hold goes into the working copy with the rest.
    commitEditing();
    return persistentDocument_->keepInWorkingCopy();
}

Status QuirewrightDocument::closeKeepingWorkingCopy()
{
    if (closed_)
        return {};
    if (preferenceWindow_)
        preferenceWindow_->close();
    // On failure the document stays open, as closed_ is set only in finishClosing().
    if (Status kept = keepInWorkingCopy(); !kept)
        return kept;
    return finishClosing([this] { return persistentDocument_ ? persistentDocument_->closeKeepingWorkingCopy() : Status(); });
}

Result<QString> QuirewrightDocument::closeKeepingChangesAsOwnDocument()
{
    if (closed_ || !persistentDocument_)
        return Error{QString(), 0, QStringLiteral("The document is closed already, so it has no changes to keep."), {}};
    if (preferenceWindow_)
        preferenceWindow_->close();
    // The new document keeps the window's view state as closing would.
    keepViewStateWithNextWrite();
    if (Status kept = keepInWorkingCopy(); !kept)
        return kept.error();
    // A placeholder that the function below overwrites; finishClosing() runs it before returning,
    // so capturing the local by reference holds.
    Result<QString> ownDocument = Error{};
    (void)finishClosing([this, &ownDocument] {
        ownDocument = persistentDocument_->closeKeepingChangesAsOwnDocument();
        return ownDocument ? Status() : Status(ownDocument.error());
    });
    return ownDocument;
}

void QuirewrightDocument::keepViewStateWithNextWrite()
{
    // The window's view state is no edit while the document is open; closing keeps it with what it writes.
    if (ObjectContext *context = objectContext(); context && !isReadOnly()) {
        // Listeners write their view state in answer to this signal, so it precedes the request to
        // keep such writes. A read-only document is skipped.
        emit aboutToSave();
        context->keepBaselineWritesWithNextSave();
    }
}

// False only for an unedited document that has working copies of former places and whose package
// has not been written. The last test needs no null check: a resource manager exists only with a
// persistent document.
bool QuirewrightDocument::keepsViewStateOnClosing() const
{
    const ResourceManager *manager = resourceManager();
    return isDocumentEdited() || !manager || manager->workingCopiesOfFormerPlaces().isEmpty()
        || persistentDocument_->packageWritten();
}

// The shared end of every way of closing. closeStore runs while context and resources are still
// set; only then are they taken away, and closed() is sent last, when the document is already
// detached. closed_ is set whatever closeStore returns, so a failure is reported but closing
// cannot be tried again.
Status QuirewrightDocument::finishClosing(const std::function<Status()> &closeStore)
{
    if (userInteractionWindow_)
        userInteractionWindow_->close();
    const Status closedStatus = closeStore();
    closed_ = true;
    DocumentRegistry::unregisterDocument(this);
    setResources(nullptr);
    setObjectContext(nullptr);
    emit closed();
    return closedStatus;
}

void QuirewrightDocument::insertSection(Section *section, qint64 index)
{
    // A null section is ignored and a negative index means the front: -3 inserts at 0. The empty
    // function is there because nothing has to happen along with the insertion.
    if (section)
        sectionOrder().insert(sortedSections(), section, std::max<qint64>(index, 0), [] {});
}

// Both numbers are positions in sortedSections(); unlike in insertSection() they are handed on
// without being limited here.
void QuirewrightDocument::moveSection(qint64 from, qint64 to)
{
    sectionOrder().move(sortedSections(), from, to);
}

void QuirewrightDocument::renumberSections()
{
    // Only numbers that differ are written, so opening a document does not mark it edited.
    const QList<Section *> sections = sortedSections();
    // Gives the sections 1, 2, 3 and so on in their present order. Stored numbers 1, 1.5 and 2
    // become 1, 2 and 3, with only the last two written. Small whole numbers are exact in a
    // double, so the comparison below is reliable.
    for (qsizetype index = 0; index < sections.size(); ++index) {
        const double number = double(index + 1);
        if (sections[index]->sectionSortNumber() != number)
            sections[index]->setSectionSortNumber(number);
    }
}

// The room left for a paragraph's text after the border on both sides and one indent per level,
// the outermost included. With a content width of 600, a border of 20, an indent of 30 and nesting
// level 1 it is 600 - 40 - 60 = 500. It is 0 while no content width is set, and never negative
// when the indents use up the page.
double QuirewrightDocument::paragraphTextWidth(const Paragraph &paragraph) const
{
    if (!contentWidth_)
        return 0;
    const double border = documentDefaults_->pageBorderWidth();
    const double indent = documentDefaults_->paragraphIndent();
    const double width = *contentWidth_ - 2 * border - indent * double(paragraph.nestingLevel() + 1);
    return std::max(width, 0.0);
}

} // namespace qw

#include "moc_QuirewrightDocument.cpp"
