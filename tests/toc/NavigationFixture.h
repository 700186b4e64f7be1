#pragma once

#include "model/DocumentRegistry.h"
#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "support/MainQueueDrain.h"
#include "support/OutlineBuilder.h"
#include "support/TemporaryFolder.h"
#include "toc/TableOfContentObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qw::test {

// An open document whose generated pages are the table of contents plus whatever `extraPages` makes, and
// which counts the saves its page controller asks for.
class NavigatedDocument : public OwningDocument, public PageControllerDocument
{
public:
    DynamicPages makeDynamicPages() override
    {
        DynamicPages pages;
        pages.emplace_back(DynamicPageType::tableOfContent, std::make_unique<TableOfContentObject>(this));
        if (extraPages)
            extraPages(pages);
        return pages;
    }

    void saveAfterNavigation() override { ++saves; }

    std::function<void(DynamicPages &)> extraPages;
    int saves = 0;
};

// A document store in a temporary folder, registered as an open document, with a page controller over its
// context that holds the document's generated pages.
class NavigationFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DocumentRegistry::reset();
        context = openTestStore(folder.filePath(QStringLiteral("contents.qwrsq")));
        ASSERT_TRUE(context);
        document = std::make_unique<NavigatedDocument>();
        document->setObjectContext(context.get());
        pageController = std::make_unique<PageController>(context.get());
        pageController->setDocument(document.get());
        document->setPageController(pageController.get());
        DocumentRegistry::registerDocument(document.get());
    }

    void TearDown() override
    {
        drainMainQueue();
        pageController.reset();
        DocumentRegistry::reset();
    }

    Section *makeSection(double sortNumber, bool hidden = false)
    {
        Section *section = insertSection(*context, sortNumber);
        section->setHidden(hidden);
        return section;
    }

    Chapter *makeChapter(Section *section, double sortNumber, bool hidden = false)
    {
        Chapter *chapter = insertChapter(*context, section, sortNumber);
        chapter->setHidden(hidden);
        return chapter;
    }

    Page *makePage(Chapter *chapter, double sortNumber) { return insertPage(*context, chapter, sortNumber); }
    Paragraph *makeParagraph(Page *page, double sortNumber) { return insertParagraph(*context, page, sortNumber); }

    Displayable *tableOfContent() const { return pageController->dynamicPage(DynamicPageType::tableOfContent); }

    TemporaryFolder folder;
    std::unique_ptr<ObjectContext> context;
    std::unique_ptr<NavigatedDocument> document;
    std::unique_ptr<PageController> pageController;
};

} // namespace qw::test
