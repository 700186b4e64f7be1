#include "print/PrintDocument.h"

#include "app/DatePublisher.h"
#include "app/PersistentDocument.h"
#include "app/QuirewrightDocument.h"
#include "app/ResourceManager.h"
#include "items/FigureImage.h"
#include "lists/DynamicPages.h"
#include "model/DocumentModel.h"
#include "model/DocumentRegistry.h"
#include "model/PageController.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/FreeHeapPages.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/PersistentStore.h"
#include "platform/text/Displayable.h"

#include <QDir>
#include <QSet>

namespace qw {

namespace {

constexpr int kPrintDocumentErrorCode = 68;
const QString kPrintStoreCopyName = QStringLiteral("contents.qwrsq");

Error printDocumentError(const QString &reason)
{
    return customErrorWithDomain(quirewrightErrorDomain, kPrintDocumentErrorCode,
                                 QStringLiteral("Error in creating a print document.Reason: ") + reason);
}

// A folder that did not exist before, next to the working copies' temporary files when the document has
// a working copy, else in the system's temporary folder.
std::unique_ptr<QTemporaryDir> makeCopyFolder(const QuirewrightDocument &parent)
{
    const ResourceManager *manager = parent.resourceManager();
    const QString base = manager ? manager->temporaryFolderURL() : QDir::tempPath();
    auto folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/print-XXXXXX"));
    return folder->isValid() ? std::move(folder) : nullptr;
}

// The search results belong to the window that searched; they have no printed form.
bool hasPrintedForm(DisplayableType type)
{
    return type != DisplayableType::listOfSearchResults && type != DisplayableType::none;
}

} // namespace

PrintDocument::PrintDocument()
    : designPublisher_(std::make_shared<DatePublisher>())
{
}

PrintDocument::~PrintDocument()
{
    DocumentRegistry::unregisterDocument(this);
    // The generated pages and settings refer to the context, so they go before the store closes.
    setPageController(nullptr);
    pageController_.reset();
    setDocumentDefaults(nullptr);
    documentDefaults_.reset();
    setObjectContext(nullptr);
    persistentDocument_.reset();
}

Result<std::unique_ptr<PrintDocument>> PrintDocument::open(QuirewrightDocument &parent)
{
    const PersistentDocument *parentStore = parent.persistentDocument();
    const ObjectContext *parentContext = parentStore ? parentStore->objectContext() : nullptr;
    if (!parentContext || !parentContext->store())
        return printDocumentError(QStringLiteral("The document has no open store."));

    // Opening a large store leaves free pages between the strings its loading threads read (about 3 MB for
    // 50,000 paragraphs), which glibc keeps resident until they are given back explicitly. Giving them
    // back takes 30 to 60 ms: too long for opening a document, nothing beside a print run, whose copy is
    // a second whole store in memory. The window document's go before the copy is loaded, the copy's own
    // once it is.
    returnFreeHeapPages();
    std::unique_ptr<PrintDocument> document(new PrintDocument());
    document->copyFolder_ = makeCopyFolder(parent);
    if (!document->copyFolder_)
        return printDocumentError(QStringLiteral("No folder for the print copy of the document could be created."));
    const QString copyPath = document->copyFolder_->filePath(kPrintStoreCopyName);
    if (const Status copied = parentContext->store()->backupTo(copyPath, PersistentStore::CopyDurability::Disposable);
        !copied)
        return printDocumentError(copied.error().localizedDescription);

    Result<std::unique_ptr<PersistentDocument>> opened =
        PersistentDocument::openStoreFile(copyPath, PersistentStore::OpenMode::ReadOnly);
    if (!opened)
        return printDocumentError(opened.error().localizedDescription);
    document->persistentDocument_ = std::move(*opened);
    ObjectContext *context = document->persistentDocument_->objectContext();
    if (!context)
        return printDocumentError(QStringLiteral("The document store could not be created."));

    // The copy is never written, so what a printed object read can be read again from the file. The
    // document settings (fonts, colours) are read for every printed object: they stay.
    context->enableLazyValueRelease({EntityName::documentProperties});
    // Nothing else opens the copy: its store keeps the file's shared lock instead of taking it again for
    // each of the thousands of values the printed views read, eight system calls each. Where it cannot,
    // every read still locks for itself, so printing goes on either way.
    if (PersistentStore *store = context->store())
        (void)store->keepSharedLock();
    returnFreeHeapPages();
    document->setObjectContext(context);
    document->setResources(parent.resources());
    document->persistentDocument_->setDocument(document.get());
    // Model objects find their document (and through it the resource files) by the store they live in.
    DocumentRegistry::registerDocument(document.get());
    // The copy is made from the store as saved, where figures of older documents have no pixel size: the
    // window's document measured its own only in memory.
    FigureImage::measureUnmeasuredFigures(*context);

    document->documentDefaults_ = DocumentDefaults::loadedFor(context, document.get());
    // Nothing changes the copy's settings while it prints: each is decoded once for the whole run.
    document->documentDefaults_->keepDecodedValues();
    document->setDocumentDefaults(document->documentDefaults_.get());

    document->pageController_ = std::make_unique<PageController>(context);
    document->pageController_->setDocument(document.get());
    document->pageController_->createDynamicPages();
    document->setPageController(document->pageController_.get());
    return document;
}

QString PrintDocument::storeCopyPath() const
{
    return persistentDocument_ ? persistentDocument_->storeURL() : QString();
}

QList<DisplayableID> PrintDocument::displayedObjectIDs(const std::optional<DisplayableID> &onlyThis) const
{
    QList<DisplayableID> ids;
    if (!pageController_)
        return ids;
    if (onlyThis) {
        if (hasPrintedForm(onlyThis->type()) && pageController_->dynamicPage(*onlyThis))
            ids.append(*onlyThis);
        return ids;
    }
    // A damaged store could link the reading order in a circle; each object is printed once.
    QSet<DisplayableID> seen;
    for (Displayable *object = tableOfContentPage(pageController_.get()); object;
         object = object->nextDisplayable(pageController_.get())) {
        const DisplayableID id = object->id();
        if (seen.contains(id))
            break;
        seen.insert(id);
        if (hasPrintedForm(id.type()))
            ids.append(id);
    }
    return ids;
}

void PrintDocument::fixLastPageNumber()
{
    fixedLastPageNumber_.reset();
    fixedLastPageNumber_ = OwningDocument::lastPageNumber();
}

qint64 PrintDocument::lastPageNumber() const
{
    return fixedLastPageNumber_ ? *fixedLastPageNumber_ : OwningDocument::lastPageNumber();
}

void PrintDocument::releasePrintedValues()
{
    if (ObjectContext *context = objectContext())
        context->releaseReadLazyValues();
}

void PrintDocument::detachResources()
{
    setResources(nullptr);
}

PageControllerDocument::DynamicPages PrintDocument::makeDynamicPages()
{
    return qw::makeDynamicPages(this);
}

bool isPrintDocument(const OwningDocument *document)
{
    return dynamic_cast<const PrintDocument *>(document) != nullptr;
}

} // namespace qw

#include "moc_PrintDocument.cpp"
