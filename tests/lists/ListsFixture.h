#pragma once

#include "items/TextHolder.h"
#include "lists/DynamicPages.h"
#include "lists/ListOfLinkTargetsObject.h"
#include "lists/ListOfSearchResultsObject.h"
#include "lists/ListOfTablesObject.h"
#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/DocumentRegistry.h"
#include "model/LinkTarget.h"
#include "model/Note.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/store/ObjectContext.h"
#include "support/MainQueueDrain.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace qw::test {

// An open document with the eight generated pages of a window.
class ListedDocument : public OwningDocument, public PageControllerDocument
{
public:
    DynamicPages makeDynamicPages() override { return qw::makeDynamicPages(this); }
    void saveAfterNavigation() override {}
};

// A document store in a temporary folder, registered as an open document, with a page controller holding
// the document's generated pages.
class ListsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DocumentRegistry::reset();
        Result<std::unique_ptr<ObjectContext>> opened =
            ObjectContext::open(DocumentModel::shared(), folder.filePath(QStringLiteral("contents.qwrsq")));
        ASSERT_TRUE(opened.ok()) << opened.error().localizedDescription.toStdString();
        context = std::move(opened.value());
        document = std::make_unique<ListedDocument>();
        document->setObjectContext(context.get());
        pageController = std::make_unique<PageController>(context.get());
        pageController->setDocument(document.get());
        document->setPageController(pageController.get());
        DocumentRegistry::registerDocument(document.get());
        pageController->createDynamicPages();
    }

    void TearDown() override
    {
        drainMainQueue();
        pageController.reset();
        DocumentRegistry::reset();
    }

    template<typename T>
    T *list(DynamicPageType type) const
    {
        return dynamic_cast<T *>(pageController->dynamicPage(type));
    }

    ListOfTablesObject *tables() const { return list<ListOfTablesObject>(DynamicPageType::listOfTables); }
    ListOfLinkTargetsObject *anchors() const { return list<ListOfLinkTargetsObject>(DynamicPageType::listOfLinkTargets); }
    ListOfSearchResultsObject *searchResults() const
    {
        return list<ListOfSearchResultsObject>(DynamicPageType::listOfSearchResults);
    }
    Displayable *page(DynamicPageType type) const { return pageController->dynamicPage(type); }

    Section *makeSection(double sortNumber, const QString &title = QString())
    {
        auto *section = context->insert<Section>(EntityName::section);
        section->setSectionSortNumber(sortNumber);
        section->setTitle(title);
        return section;
    }

    Chapter *makeChapter(Section *section, double sortNumber, const QString &title = QString())
    {
        auto *chapter = context->insert<Chapter>(EntityName::chapter);
        chapter->setChapterSortNumber(sortNumber);
        chapter->setSection(section);
        chapter->setTitle(title);
        return chapter;
    }

    Page *makePage(Chapter *chapter, double sortNumber, const QString &title = QString())
    {
        auto *page = context->insert<Page>(EntityName::page);
        page->setPageSortNumber(sortNumber);
        page->setChapter(chapter);
        page->setTitle(title);
        return page;
    }

    Paragraph *makeParagraph(Page *page, double sortNumber, const QString &text = QString(),
                             const QString &title = QString())
    {
        auto *paragraph = context->insert<Paragraph>(EntityName::paragraph);
        paragraph->setParagraphSortNumber(sortNumber);
        paragraph->setPage(page);
        setTexts(paragraph, text, title);
        return paragraph;
    }

    Paragraph *makeSubParagraph(Paragraph *parent, double sortNumber, const QString &text = QString())
    {
        auto *paragraph = context->insert<Paragraph>(EntityName::paragraph);
        paragraph->setParagraphSortNumber(sortNumber);
        paragraph->setParent(parent);
        setTexts(paragraph, text, QString());
        return paragraph;
    }

    Note *makeNote(Paragraph *paragraph, const QString &text)
    {
        auto *note = context->insert<Note>(EntityName::note);
        note->setParagraph(paragraph);
        note->setText(AttributedString(text));
        return note;
    }

    // An anchor made without the notification that the text system posts.
    LinkTarget *makeAnchor(Paragraph *paragraph, qint64 characterIndex)
    {
        auto *anchor = context->insert<LinkTarget>(EntityName::linkTarget);
        anchor->setParagraph(paragraph);
        anchor->setCharacterIndex(characterIndex);
        return anchor;
    }

    static void setTexts(Paragraph *paragraph, const QString &text, const QString &title)
    {
        paragraph->setTitle(title);
        if (!text.isNull())
            paragraph->setText(AttributedString(text));
    }

    TemporaryFolder folder;
    std::unique_ptr<ObjectContext> context;
    std::unique_ptr<ListedDocument> document;
    std::unique_ptr<PageController> pageController;
};

} // namespace qw::test
