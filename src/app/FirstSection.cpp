/*
 * Puts a titled section with a titled chapter into a document, queues the package folder as store
 * metadata beforehand so that the inserted objects are the change it is saved with, and posts the
 * save to the main queue.
 */
#include "app/FirstSection.h"

#include "app/DocumentPackage.h"
#include "app/PersistentDocument.h"
#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/Section.h"
#include "platform/MainQueue.h"

#include <QDebug>

namespace qw {

namespace {

const QString kFirstTitle = QStringLiteral("Title");

} // namespace

void writeContainerBookmark(PersistentDocument &document)
{
    const ObjectContext *context = document.objectContext();
    const PersistentStore *store = context ? context->store() : nullptr;
    if (document.packagePath().isEmpty() || !store || store->isReadOnly())
        return;
    const QByteArray bookmark = containerBookmark(document.packagePath());
    // An empty bookmark is not written, so it cannot replace an entry recorded earlier.
    if (!bookmark.isEmpty())
        document.setMetadataWithNextChange(kContainerBookmarkKey, bookmark);
}

void insertFirstSection(PersistentDocument &document)
{
    ObjectContext *context = document.objectContext();
    if (!context)
        return;
    writeContainerBookmark(document);
    {
        // Undo registration is paused only up to the block's closing brace, before the save is
        // posted. A failed insert returns from inside the block, and then no save is posted.
        const ObjectContext::UndoRegistrationPause notUndoable(context);
        auto *section = context->insert<Section>(EntityName::section);
        if (!section)
            return;
        section->setTitle(kFirstTitle);
        if (Chapter *chapter = createChapter(section, nullptr, nullptr))
            chapter->setTitle(kFirstTitle);
    }
    postToMain(&document, [document = &document] {
        if (Status saved = document->save(); !saved)
            qInfo().noquote() << QStringLiteral("The new document could not be saved. Reason: ") + saved.error().localizedDescription;
    });
}

} // namespace qw
