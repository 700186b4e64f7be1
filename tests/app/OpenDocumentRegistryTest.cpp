/*
 * Tests looking up open documents by package folder and by store path. The fixture opens a real
 * document store, ties it to an owning document and registers that owner; the tests then query the
 * registry, register again or destroy the owner. The registry is static state shared between
 * tests, so it is reset before and after each one.
 */
#include "app/PersistentDocument.h"
#include "app/ResourceManager.h"
#include "model/DocumentRegistry.h"
#include "model/OwningDocument.h"

#include "DocumentStoreTestSupport.h"

using namespace packagetest;
using qw::DocumentRegistry;

namespace {

// The registry of open documents as the application fills it: each document registered under its
// package folder, with the object context of its working copy's store.
class OpenDocumentRegistryTest : public DocumentStoreTest
{
protected:
    void SetUp() override
    {
        DocumentStoreTest::SetUp();
        DocumentRegistry::reset();
        persistent = openDocument();
        ASSERT_TRUE(persistent);
        owner = std::make_unique<qw::OwningDocument>();
        owner->setObjectContext(persistent->objectContext());
        // Links the store back to its owner. This is separate from the registry entry made next,
        // and the tests check both.
        persistent->setDocument(owner.get());
        DocumentRegistry::registerDocument(owner.get(), persistent->packagePath());
    }

    void TearDown() override
    {
        DocumentRegistry::reset();
        // GoogleTest calls TearDown even when an assertion in SetUp failed, so the document may be
        // null here.
        if (persistent) {
            EXPECT_TRUE(persistent->close().ok());
        }
        DocumentStoreTest::TearDown();
    }

    std::unique_ptr<qw::PersistentDocument> persistent;
    std::unique_ptr<qw::OwningDocument> owner;
};

TEST_F(OpenDocumentRegistryTest, APackageFolderFindsItsDocumentInAnySpelling)
{
    EXPECT_EQ(persistent->document(), owner.get());
    EXPECT_EQ(DocumentRegistry::packagePath(owner.get()), package);
    // A trailing slash, a step into a subfolder and back, and a detour through a sibling folder
    // all name the same package, so the lookup cannot be a plain string comparison.
    for (const QString &spelling : {package, package + QStringLiteral("/"), package + QStringLiteral("/Resources/.."),
                                    QDir(root.path()).filePath(QStringLiteral("outside/../Doc.qwr"))})
        EXPECT_EQ(DocumentRegistry::documentForPackagePath(spelling), owner.get()) << text(spelling);
    // The package's store file is not its folder.
    EXPECT_EQ(DocumentRegistry::documentForPackagePath(inPackage(QStringLiteral("contents.qwrsq"))), nullptr);
    EXPECT_EQ(DocumentRegistry::documentForPackagePath(QString()), nullptr);
}

TEST_F(OpenDocumentRegistryTest, AStoreFindsItsDocumentOnlyThroughTheWorkingCopy)
{
    EXPECT_EQ(DocumentRegistry::documentForStorePath(persistent->storeURL()), owner.get());
    EXPECT_EQ(DocumentRegistry::documentForStoreURL(QUrl::fromLocalFile(persistent->storeURL())), owner.get());
    EXPECT_EQ(DocumentRegistry::documentForStorePath(inPackage(QStringLiteral("contents.qwrsq"))), nullptr);

    // A document that is not connected yet is skipped.
    qw::OwningDocument unconnected;
    // This document never gets an object context, so it has no store to compare, yet its package
    // folder still finds it.
    DocumentRegistry::registerDocument(&unconnected, root.filePath(QStringLiteral("Other.qwr")));
    EXPECT_EQ(DocumentRegistry::documentForStorePath(persistent->storeURL()), owner.get());
    EXPECT_EQ(DocumentRegistry::documentForPackagePath(root.filePath(QStringLiteral("Other.qwr"))), &unconnected);
}

TEST_F(OpenDocumentRegistryTest, ADocumentStandsInTheRegistryOnceUntilItGoes)
{
    // Registering the same document under a second path replaces the first entry: the count stays
    // 1 and the old folder finds nothing.
    DocumentRegistry::registerDocument(owner.get(), root.filePath(QStringLiteral("Moved.qwr")));
    EXPECT_EQ(DocumentRegistry::documents().size(), 1);
    EXPECT_EQ(DocumentRegistry::documentForPackagePath(package), nullptr);
    EXPECT_EQ(DocumentRegistry::documentForPackagePath(root.filePath(QStringLiteral("Moved.qwr"))), owner.get());

    // Destroying the owner must clear both its registry entry and the pointer held by the still
    // open persistent document, or each would dangle.
    owner.reset();
    EXPECT_TRUE(DocumentRegistry::documents().isEmpty());
    EXPECT_EQ(DocumentRegistry::documentForStorePath(persistent->storeURL()), nullptr);
    EXPECT_EQ(persistent->document(), nullptr);
}

} // namespace
