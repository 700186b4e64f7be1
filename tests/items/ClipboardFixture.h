#pragma once

#include "ItemsFixture.h"

#include "items/ItemArchiveFormat.h"
#include "model/ItemProviderContext.h"

#include <QMimeData>

#include <memory>

namespace qw::test {

// Two open documents for copying and pasting: the first is ItemsFixture's, the second ("Other.qwr") has a
// package, working copy, store, settings and resources of its own.
class ClipboardFixture : public ItemsFixture
{
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        otherResources = std::make_unique<TestResources>(folder.filePath(QStringLiteral("Other.qwr")),
                                                         folder.filePath(QStringLiteral("other-working.qwr")));
        Result<std::unique_ptr<ObjectContext>> opened =
            ObjectContext::open(DocumentModel::shared(), folder.filePath(QStringLiteral("other-working.qwr/contents.qwrsq")));
        ASSERT_TRUE(opened.ok());
        otherContext = std::move(opened.value());
        otherDefaults = std::make_unique<DocumentDefaults>();
        otherDefaults->setObjectContext(otherContext.get());
        otherDefaults->loadDocumentProperties();
        otherDocument = std::make_unique<OwningDocument>();
        otherDocument->setObjectContext(otherContext.get());
        otherDocument->setDocumentDefaults(otherDefaults.get());
        otherDocument->setResources(otherResources.get());
        otherDefaults->setDocument(otherDocument.get());
        DocumentRegistry::registerDocument(otherDocument.get());
    }

    static qsizetype count(const ObjectContext &store, const QString &entity)
    {
        Result<QList<ManagedObject *>> objects = store.fetch(FetchRequest(entity));
        return objects ? objects->size() : -1;
    }

    // An archive of our frame with the given entries, as a crafted clipboard would hold it.
    static QByteArray crafted(const KeyedArchive &attributeValues, const ItemArchiveFormat::IdentityValues &identity)
    {
        return ItemArchiveFormat::root(attributeValues, identity).encoded();
    }

    std::unique_ptr<TestResources> otherResources;
    std::unique_ptr<ObjectContext> otherContext;
    std::unique_ptr<DocumentDefaults> otherDefaults;
    std::unique_ptr<OwningDocument> otherDocument;
};

} // namespace qw::test
