#pragma once

#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/DocumentRegistry.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "toc/TableOfContentObject.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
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
        DocumentRegistry::reset();
    }

    QString storePath() const { return folder.filePath(QStringLiteral("contents.qwrsq")); }

    void openStore()
    {
        document.reset();
        context.reset();
        Result<std::unique_ptr<ObjectContext>> opened = ObjectContext::open(DocumentModel::shared(), storePath());
        ASSERT_TRUE(opened.ok()) << opened.error().localizedDescription.toStdString();
        context = std::move(opened.value());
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
        undoManager.removeAllActions();
        openStore();
    }

    Section *makeSection(double sortNumber, const QString &title = QStringLiteral("Title"))
    {
        auto *section = context->insert<Section>(EntityName::section);
        section->setSectionSortNumber(sortNumber);
        section->setTitle(title);
        return section;
    }

    Chapter *makeChapter(Section *section, double sortNumber)
    {
        auto *chapter = context->insert<Chapter>(EntityName::chapter);
        chapter->setChapterSortNumber(sortNumber);
        chapter->setSection(section);
        return chapter;
    }

    Page *makePage(Chapter *chapter, double sortNumber)
    {
        auto *page = context->insert<Page>(EntityName::page);
        page->setPageSortNumber(sortNumber);
        page->setChapter(chapter);
        return page;
    }

    Paragraph *makeParagraph(Page *page, double sortNumber)
    {
        auto *paragraph = context->insert<Paragraph>(EntityName::paragraph);
        paragraph->setParagraphSortNumber(sortNumber);
        paragraph->setPage(page);
        return paragraph;
    }

    TemporaryFolder folder;
    UndoManager undoManager;
    PageController pageController;
    std::unique_ptr<ObjectContext> context;
    std::unique_ptr<OwningDocument> document;
    std::unique_ptr<TableOfContentObject> tableOfContent;
};

} // namespace qw::test
