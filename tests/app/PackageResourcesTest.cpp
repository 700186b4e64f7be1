/*
 * Checks that a document's resource files live in the package while the working copy reaches them
 * through links. The tests take the resources object from an open document and hand it pairs of
 * paths, one in the package and one in the working copy; a pair with a side in the wrong place is
 * refused. The object is gone after closing, and a store opened without a package has none.
 */
#include "app/PersistentDocument.h"
#include "model/DocumentResources.h"

#include "DocumentStoreTestSupport.h"

using namespace packagetest;

namespace {

using PackageResourcesTest = DocumentStoreTest;

TEST_F(PackageResourcesTest, ItemsAddDeleteAndRestoreFilesThroughTheDocument)
{
    auto document = openDocument();
    ASSERT_TRUE(document);
    qw::DocumentResources *resources = document->resources();
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->packageFolderPath(), package);
    EXPECT_EQ(resources->resourcesFolderPath(), working(*document, QStringLiteral("Resources")));

    const auto pair = resources->newResourceURLs(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(pair.ok());
    ASSERT_TRUE(resources->writeDataIntoResources("jpeg", *pair).ok());
    EXPECT_EQ(readFile(inPackage(QStringLiteral("Resources/photo.jpg"))), "jpeg");
    EXPECT_TRUE(isLink(working(*document, QStringLiteral("Resources/photo.jpg"))));
    // With photo.jpg written, the same request moves on to photo_1.jpg, so a second item cannot
    // overwrite the first one's file.
    EXPECT_EQ(resources->newResourceURLs(QStringLiteral("photo.jpg"))->packagePath, inPackage(QStringLiteral("Resources/photo_1.jpg")));

    // Deleting takes the working copy's path but returns the package's, where the file is kept
    // under DeletedResources; restoring therefore needs only its name.
    const auto deleted = resources->deleteResource(working(*document, QStringLiteral("Resources/photo.jpg")));
    ASSERT_TRUE(deleted.ok());
    EXPECT_EQ(*deleted, inPackage(QStringLiteral("DeletedResources/photo.jpg")));
    const auto restored = resources->restoreResource(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(restored.ok());
    EXPECT_EQ(readFile(*restored), "jpeg");
    ASSERT_TRUE(document->close().ok());
    EXPECT_EQ(document->resources(), nullptr);
}

TEST_F(PackageResourcesTest, APlaceOutsideTheDocumentIsNeverWritten)
{
    auto document = openDocument();
    ASSERT_TRUE(document);
    qw::DocumentResources *resources = document->resources();
    const QString workingLink = working(*document, QStringLiteral("Resources/new.txt"));
    // The last pair begins inside the package, but Resources/.. is the package itself and the next
    // .. its parent, so comparing only the start of the path would let it through. The third has
    // both sides inside, yet in different folders.
    const std::vector<qw::DocumentResources::FilePair> pairs = {
        {outside + QStringLiteral("/new.txt"), workingLink},
        {inPackage(QStringLiteral("new.txt")), working(*document, QStringLiteral("new.txt"))},
        {inPackage(QStringLiteral("Resources/new.txt")), working(*document, QStringLiteral("DeletedResources/new.txt"))},
        {inPackage(QStringLiteral("Resources/../../outside/new.txt")), workingLink},
    };
    for (const auto &pair : pairs) {
        SCOPED_TRACE(text(pair.packagePath));
        EXPECT_FALSE(resources->writeDataIntoResources("data", pair).ok());
        EXPECT_FALSE(resources->copyFileIntoResources(outside + QStringLiteral("/secret.txt"), pair).ok());
    }
    EXPECT_FALSE(qw::files::entryExists(inPackage(QStringLiteral("new.txt"))));
    EXPECT_FALSE(qw::files::entryExists(workingLink));
    ASSERT_TRUE(document->close().ok());
}

TEST_F(PackageResourcesTest, ABareStoreHasNoResources)
{
    auto opened = qw::PersistentDocument::openStoreFile(root.filePath(QStringLiteral("loose.qwrsq")));
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ((*opened)->resources(), nullptr);
    EXPECT_EQ((*opened)->resourceManager(), nullptr);
}

} // namespace
