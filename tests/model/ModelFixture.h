/*
 * Wires context, undo manager, document, table of contents and page controller together in
 * openStore, which SetUp runs before each test. saveAndReopen saves and repeats that wiring on the
 * same file, so a test can check what was really stored. The make helpers insert into whichever
 * context is open.
 */
#pragma once

#include "model/DocumentRegistry.h"
#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "toc/TableOfContentObject.h"
#include "platform/UndoManager.h"
#include "support/OutlineBuilder.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace qw::test {

// A document store in a temporary folder, registered as an open document with a page controller that
// holds the table of contents, and an undo manager that groups only explicitly.
class ModelFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DocumentRegistry::reset();
        undoManager.setGroupsByEvent(false);
        openStore();
    }

    void TearDown() override
    {
        // The registry is static and the document still exists here, so clearing it now keeps the
        // pointer from outliving the test.
        DocumentRegistry::reset();
    }

    QString storePath() const { return folder.filePath(QStringLiteral("contents.qwrsq")); }

    void openStore()
    {
        // The document points at the context, so it goes first.
        document.reset();
        context.reset();
        context = openTestStore(storePath());
        ASSERT_TRUE(context);
        context->setUndoManager(&undoManager);
        document = std::make_unique<OwningDocument>();
        document->setObjectContext(context.get());
        tableOfContent = std::make_unique<TableOfContentObject>(document.get());
        pageController.setDynamicPage(DynamicPageType::tableOfContent, tableOfContent.get());
        document->setPageController(&pageController);
        DocumentRegistry::registerDocument(document.get());
    }

    void saveAndReopen()
    {
        ASSERT_TRUE(context->save().ok());
        // Recorded actions belong to the context about to be closed, so they are dropped before
        // reopening.
        undoManager.removeAllActions();
        openStore();
    }

    Section *makeSection(double sortNumber, const QString &title = QStringLiteral("Title"))
    {
        Section *section = insertSection(*context, sortNumber);
        section->setTitle(title);
        return section;
    }

    Chapter *makeChapter(Section *section, double sortNumber) { return insertChapter(*context, section, sortNumber); }
    Page *makePage(Chapter *chapter, double sortNumber) { return insertPage(*context, chapter, sortNumber); }
    Paragraph *makeParagraph(Page *page, double sortNumber) { return insertParagraph(*context, page, sortNumber); }

    // Members are destroyed from the bottom up: the context goes before the undo manager it points
    // to and before the folder that holds its file.
    TemporaryFolder folder;
    UndoManager undoManager;
    PageController pageController;
    std::unique_ptr<ObjectContext> context;
    std::unique_ptr<OwningDocument> document;
    std::unique_ptr<TableOfContentObject> tableOfContent;
};

} // namespace qw::test
