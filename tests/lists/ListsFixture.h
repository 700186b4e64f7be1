/*
 * Builds a small document in a temporary store for each test and gives tests short helpers to fill
 * it. SetUp links the context, document and page controller through raw pointers, while the
 * fixture's unique pointers own them. The make helpers insert objects straight into the shared
 * context, and the list accessors look up generated pages in the current page controller. Pointers
 * obtained before a second SetUp must be fetched again, since it replaces all three objects.
 */
#pragma once

#include "items/TextHolder.h"
#include "lists/DynamicPages.h"
#include "lists/ListOfLinkTargetsObject.h"
#include "lists/ListOfSearchResultsObject.h"
#include "lists/ListOfTablesObject.h"
#include "model/DocumentRegistry.h"
#include "model/LinkTarget.h"
#include "model/OwningDocument.h"
#include "model/PageController.h"
#include "support/MainQueueDrain.h"
#include "support/OutlineBuilder.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace qw::test {

// An open document with the eight generated pages of a window.
class ListedDocument : public OwningDocument, public PageControllerDocument
{
public:
    // The qw:: prefix is needed: inside the class the plain name finds this member, which takes no
    // argument.
    DynamicPages makeDynamicPages() override { return qw::makeDynamicPages(this); }
    // Left empty so that this hook writes nothing; a test that needs the file up to date saves the
    // context itself.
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
        // The path is the same at every call, so a second SetUp within one test opens the file
        // saved before it.
        context = openTestStore(folder.filePath(QStringLiteral("contents.qwrsq")));
        ASSERT_TRUE(context);
        document = std::make_unique<ListedDocument>();
        document->setObjectContext(context.get());
        pageController = std::make_unique<PageController>(context.get());
        pageController->setDocument(document.get());
        document->setPageController(pageController.get());
        DocumentRegistry::registerDocument(document.get());
        // Comes last because the document, which makes the pages, must already be linked to the
        // controller.
        pageController->createDynamicPages();
    }

    void TearDown() override
    {
        // Queued work runs while the page controller still exists.
        drainMainQueue();
        pageController.reset();
        DocumentRegistry::reset();
    }

    template<typename T>
    T *list(DynamicPageType type) const
    {
        // Gives null when the page is of another type or there is none.
        return dynamic_cast<T *>(pageController->dynamicPage(type));
    }

    ListOfTablesObject *tables() const { return list<ListOfTablesObject>(DynamicPageType::listOfTables); }
    ListOfLinkTargetsObject *anchors() const { return list<ListOfLinkTargetsObject>(DynamicPageType::listOfLinkTargets); }
    ListOfSearchResultsObject *searchResults() const
    {
        return list<ListOfSearchResultsObject>(DynamicPageType::listOfSearchResults);
    }
    Displayable *page(DynamicPageType type) const { return pageController->dynamicPage(type); }

    // The sort number, not the order of the calls, sets the place among siblings.
    Section *makeSection(double sortNumber, const QString &title = QString())
    {
        Section *section = insertSection(*context, sortNumber);
        section->setTitle(title);
        return section;
    }

    Chapter *makeChapter(Section *section, double sortNumber, const QString &title = QString())
    {
        Chapter *chapter = insertChapter(*context, section, sortNumber);
        chapter->setTitle(title);
        return chapter;
    }

    Page *makePage(Chapter *chapter, double sortNumber, const QString &title = QString())
    {
        Page *page = insertPage(*context, chapter, sortNumber);
        page->setTitle(title);
        return page;
    }

    Paragraph *makeParagraph(Page *page, double sortNumber, const QString &text = QString(),
                             const QString &title = QString())
    {
        Paragraph *paragraph = insertParagraph(*context, page, sortNumber);
        setTexts(paragraph, text, title);
        return paragraph;
    }

    Paragraph *makeSubParagraph(Paragraph *parent, double sortNumber, const QString &text = QString())
    {
        Paragraph *paragraph = insertSubParagraph(*context, parent, sortNumber);
        setTexts(paragraph, text, QString());
        return paragraph;
    }

    Note *makeNote(Paragraph *paragraph, const QString &text)
    {
        Note *note = insertNote(*context, paragraph);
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
        // A null text leaves the paragraph without any text, whereas "" is not null and stores an
        // empty one. The title is set in both cases.
        if (!text.isNull())
            paragraph->setText(AttributedString(text));
    }

    // Declared first, so destroyed last: members go in reverse order, and the store closes before
    // its folder goes.
    TemporaryFolder folder;
    std::unique_ptr<ObjectContext> context;
    std::unique_ptr<ListedDocument> document;
    std::unique_ptr<PageController> pageController;
};

} // namespace qw::test
