#pragma once

#include "app/LifecycleTestSupport.h"

#include "app/AppDelegate.h"
#include "lists/DynamicPages.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UndoManager.h"

// A delegate over a temporary root, a new document "Notes" in it (a section, chapter and page) with the
// generated pages the program gives it, and an undo manager on the document, as its window would give it.
class WindowDocumentTest : public lifecycletest::LifecycleTest
{
protected:
    void SetUp() override
    {
        qw::QuirewrightDocument::setDynamicPagesMaker(qw::makeDynamicPages);
        document = delegate.newDocument(place(QStringLiteral("Notes")));
        ASSERT_NE(document, nullptr);
        document->setUndoManager(&undoManager);
        document->attachUndoManager();
        qw::test::drainMainQueue();
        package = document->packagePath();
    }

    void closeDocument()
    {
        if (document) {
            EXPECT_TRUE(delegate.closeDocument(document));
        }
        qw::test::drainMainQueue();
        document = nullptr;
    }

    void reopen()
    {
        document = delegate.openDocument(package);
        ASSERT_NE(document, nullptr);
        document->setUndoManager(&undoManager);
        document->attachUndoManager();
        qw::test::drainMainQueue();
    }

    qw::Section *section() const { return firstSection(*document); }
    qw::Chapter *chapter() const { return section()->firstChapter(); }
    qw::Page *page() const { return chapter()->firstPage(); }

    qw::AppDelegate delegate{settings()};
    qw::UndoManager undoManager;
    qw::QuirewrightDocument *document = nullptr;
    QString package;
};
