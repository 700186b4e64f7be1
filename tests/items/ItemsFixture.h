/*
 * Gives a test a document that is open in the registry, helpers that build chapters, pages,
 * paragraphs and notes in its store, and small image, PDF and text files to feed to it. SetUp
 * wires store, settings, resources and page controller together and registers the document last;
 * TearDown drains the main queue before it empties the registry. Files start in a folder outside
 * the document and enter it through addResource, which gives back the name to store in an item.
 */
#pragma once

#include "TestResources.h"
#include "model/DocumentRegistry.h"
#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UndoManager.h"
#include "support/MainQueueDrain.h"
#include "support/ChangeRecorder.h"
#include "support/OutlineBuilder.h"
#include "support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <memory>

namespace qw::test {

inline QString itemsTestData(const QString &name)
{
    return QStringLiteral(QW_ITEMS_TEST_DATA "/") + name;
}

// An open test document: a store in a working copy folder beside its package folder (with resource folders),
// registered with its resources, settings and a page controller without generated pages; an undo manager
// that groups only explicitly.
class ItemsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry is shared by the whole process, so it is emptied before a test as well as
        // after it; a document left there could answer this test's lookups.
        DocumentRegistry::reset();
        undoManager.setGroupsByEvent(false);
        resources = std::make_unique<TestResources>(folder.filePath(QStringLiteral("Doc.qwr")),
                                                    folder.filePath(QStringLiteral("working.qwr")));
        context = openTestStore(folder.filePath(QStringLiteral("working.qwr/contents.qwrsq")));
        // A failed assertion returns from SetUp here, so the lines below may use the context.
        // GoogleTest then skips the test body but still runs TearDown.
        ASSERT_TRUE(context);
        context->setUndoManager(&undoManager);
        defaults = std::make_unique<DocumentDefaults>();
        defaults->setObjectContext(context.get());
        defaults->loadDocumentProperties();
        document = std::make_unique<OwningDocument>();
        document->setObjectContext(context.get());
        document->setDocumentDefaults(defaults.get());
        document->setResources(resources.get());
        document->setPageController(&pageController);
        defaults->setDocument(document.get());
        // Registered last, so that a lookup through the registry finds a document that already has
        // its store, settings and resources.
        DocumentRegistry::registerDocument(document.get());
    }

    void TearDown() override
    {
        // Queued work may still refer to the document, so it runs while the registry and the
        // members are intact; the fixture is destroyed only after TearDown.
        drainMainQueue();
        DocumentRegistry::reset();
    }

    // Each call inserts a section of its own, so two calls give chapters in two sections even when
    // the numbers are equal.
    Chapter *makeChapter(double sectionNumber = 1.0, double chapterNumber = 1.0)
    {
        return insertChapter(*context, insertSection(*context, sectionNumber), chapterNumber);
    }

    Page *makePage(Chapter *chapter, double sortNumber) { return insertPage(*context, chapter, sortNumber); }
    Paragraph *makeParagraph(Page *page, double sortNumber) { return insertParagraph(*context, page, sortNumber); }
    Paragraph *makeSubParagraph(Paragraph *parent, double sortNumber)
    {
        return insertSubParagraph(*context, parent, sortNumber);
    }
    Note *makeNote(Paragraph *paragraph) { return insertNote(*context, paragraph); }

    // A paragraph on a page of a chapter of a section.
    Paragraph *makePlacedParagraph()
    {
        return makeParagraph(makePage(makeChapter(), 1.0), 1.0);
    }

    // Files outside the document, to add or drop.
    QString outsideFile(const QString &name) const
    {
        // Only the folder is made here, and mkpath also succeeds when it exists. A name that
        // nothing writes afterwards can therefore stand for a missing file.
        QDir().mkpath(folder.filePath(QStringLiteral("outside")));
        return folder.filePath(QStringLiteral("outside/") + name);
    }

    // The encoder follows `format` and not the suffix of `name`, so the two may differ on purpose.
    QString writeImage(const QString &name, int width, int height, const char *format = "png") const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = outsideFile(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    QString writePdf(const QString &name, int pages) const
    {
        const QString path = outsideFile(name);
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A6));
        QPainter painter(&writer);
        for (int page = 0; page < pages; ++page) {
            // The writer starts out with a page, so newPage is due only from the second one on:
            // three pages take two calls.
            if (page > 0)
                writer.newPage();
            painter.drawText(QPointF(100, 100), QString::number(page + 1));
        }
        // Ending the painter completes the PDF before the path is handed out.
        painter.end();
        return path;
    }

    QString writeText(const QString &name, const QByteArray &contents) const
    {
        const QString path = outsideFile(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    // Copies an outside file into the document's resources, as pasting does; gives its name there.
    QString addResource(const QString &sourcePath, const QString &name)
    {
        Result<DocumentResources::FilePair> pair = resources->newResourceURLs(name);
        EXPECT_TRUE(pair.ok());
        EXPECT_TRUE(resources->copyFileIntoResources(sourcePath, *pair).ok());
        // The name is taken from the chosen path and not from the argument, so an item stores the
        // name under which the file really lies.
        return QFileInfo(pair->packagePath).fileName();
    }

    QStringList resourceNames() const { return TestResources::entries(resources->packageResources()); }
    QStringList deletedNames() const { return TestResources::entries(resources->deletedResources()); }

    // Members are destroyed in reverse order: the document goes first, then the settings, the
    // context and the resources, and the undo manager and folder last. The raw pointers handed out
    // in SetUp thus stay valid as long as their users live.
    TemporaryFolder folder;
    UndoManager undoManager;
    PageController pageController;
    std::unique_ptr<TestResources> resources;
    std::unique_ptr<ObjectContext> context;
    std::unique_ptr<DocumentDefaults> defaults;
    std::unique_ptr<OwningDocument> document;
};

} // namespace qw::test
