/*
 * Checks how an empty document gets its first content and how a store comes to name its package.
 * insertFirstSection adds a section with a chapter, a page and a paragraph and leaves the save to
 * the main queue; writeContainerBookmark sets the metadata entry that goes out with the next saved
 * change. The tests open a package or a loose store file, let the save happen, and then read the
 * metadata from the store file itself to see what was really written.
 */
#include "app/FirstSection.h"

#include "app/DocumentPackage.h"
#include "app/PersistentDocument.h"
#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Section.h"
#include "platform/UndoManager.h"
#include "platform/store/PersistentStore.h"
#include "support/MainQueueDrain.h"

#include "DocumentStoreTestSupport.h"

#include <QDateTime>
#include <QFileInfo>

using namespace packagetest;

namespace {

using FirstSectionTest = DocumentStoreTest;

TEST_F(FirstSectionTest, AnEmptyDocumentGetsOneSectionChapterAndPageAndIsSaved)
{
    // Declared before the document, so it is destroyed after it and outlives the pointer the
    // document is given.
    qw::UndoManager undoManager;
    auto document = openDocument();
    ASSERT_TRUE(document);
    document->setUndoManager(&undoManager);
    qw::insertFirstSection(*document);
    // The first section must not be an undo step; otherwise Undo could take the document back to
    // having no section at all.
    EXPECT_FALSE(undoManager.canUndo());

    const auto sections = document->objectContext()->fetch<qw::Section>(qw::Section::fetchRequest());
    ASSERT_TRUE(sections.ok());
    ASSERT_EQ(sections->size(), 1);
    const qw::Section *section = sections->first();
    EXPECT_EQ(section->title(), QStringLiteral("Title"));
    ASSERT_EQ(section->chapters().size(), 1);
    const qw::Chapter *chapter = section->chapters().first();
    EXPECT_EQ(chapter->title(), QStringLiteral("Title"));
    EXPECT_EQ(chapter->chapterSortNumber(), 1.0);
    ASSERT_EQ(chapter->pages().size(), 1);
    EXPECT_EQ(chapter->pages().first()->title(), QStringLiteral("Title"));
    EXPECT_EQ(chapter->pages().first()->pageSortNumber(), 1.0);
    EXPECT_EQ(chapter->pages().first()->paragraphs().size(), 1);

    // The save follows once control is back in the event loop, and the package names its folder.
    EXPECT_TRUE(document->isDocumentEdited());
    qw::test::drainMainQueue();
    EXPECT_FALSE(document->isDocumentEdited());
    const auto metadata = qw::PersistentStore::readMetadata(inPackage(QStringLiteral("contents.qwrsq")));
    ASSERT_TRUE(metadata.ok());
    const auto resolved = qw::resolveContainerBookmark(metadata->value(qw::kContainerBookmarkKey));
    ASSERT_TRUE(resolved.ok());
    EXPECT_EQ(*resolved, package);
    ASSERT_TRUE(document->close().ok());
}

// The place a package was opened from is no edit: it goes into the store with the first change saved, and
// a document opened from another place and closed unedited keeps its store as it was, byte for byte.
TEST_F(FirstSectionTest, TheBookmarkGoesWithTheNextChangeReplacingAnOlderOneAndKeepingOtherMetadata)
{
    const QString store = inPackage(QStringLiteral("contents.qwrsq"));
    {
        auto document = openDocument();
        ASSERT_TRUE(document);
        ASSERT_TRUE(document->close().ok());
    }
    // One entry names another folder and has to be replaced later; the other has nothing to do
    // with the bookmark and has to survive. Both are written while no document has the store open.
    ASSERT_TRUE(qw::PersistentStore::writeMetadata(store, qw::kContainerBookmarkKey, "/elsewhere/Old.qwr").ok());
    ASSERT_TRUE(qw::PersistentStore::writeMetadata(store, QStringLiteral("other"), "kept").ok());

    // Taken after the metadata was written, since those writes change the file themselves.
    const QByteArray unedited = readFile(store);
    const QDateTime uneditedTime = QFileInfo(store).lastModified();
    {
        auto document = openDocument();
        ASSERT_TRUE(document);
        qw::writeContainerBookmark(*document);
        // The bookmark is pending but nothing was edited, so this save has to succeed without
        // touching the file.
        ASSERT_TRUE(document->save().ok());
        EXPECT_FALSE(document->isDocumentEdited());
        ASSERT_TRUE(document->close().ok());
    }
    EXPECT_EQ(readFile(store), unedited) << "Opening and closing without an edit wrote into the store.";
    // The time also catches a rewrite that happens to produce the same bytes.
    EXPECT_EQ(QFileInfo(store).lastModified(), uneditedTime);

    auto document = openDocument();
    ASSERT_TRUE(document);
    qw::writeContainerBookmark(*document);
    // This is the edit that carries the pending bookmark into the store with the next save.
    addSection(*document, QStringLiteral("Edited"));
    ASSERT_TRUE(document->save().ok());
    const auto metadata = qw::PersistentStore::readMetadata(store);
    ASSERT_TRUE(metadata.ok());
    EXPECT_EQ(metadata->value(qw::kContainerBookmarkKey), package.toUtf8());
    EXPECT_EQ(metadata->value(QStringLiteral("other")), "kept");
    ASSERT_TRUE(document->close().ok());
}

TEST_F(FirstSectionTest, AStoreWithoutPackageGetsItsSectionButNoBookmark)
{
    const QString store = root.filePath(QStringLiteral("loose.qwrsq"));
    auto opened = qw::PersistentDocument::openStoreFile(store);
    ASSERT_TRUE(opened.ok());
    // The result still owns the document, so the reference is valid only as long as "opened"
    // lives.
    qw::PersistentDocument &document = **opened;
    qw::insertFirstSection(document);
    qw::test::drainMainQueue();
    // Shows that the save did run, so the bookmark missing below is not just one that was not yet
    // written.
    EXPECT_FALSE(document.isDocumentEdited());
    const auto sections = document.objectContext()->fetch<qw::Section>(qw::Section::fetchRequest());
    ASSERT_TRUE(sections.ok());
    EXPECT_EQ(sections->size(), 1);
    EXPECT_FALSE(qw::PersistentStore::readMetadata(store)->contains(qw::kContainerBookmarkKey));
}

} // namespace
