#include "OutlineCommandTestSupport.h"

#include "model/TableOfContentProtocol.h"
#include "platform/text/DisplayableID.h"

#include <QMenuBar>

using namespace qw;
using commandtest::text;

namespace {

class DocumentMenuTest : public commandtest::OutlineCommandTest
{
protected:
    QList<Section *> sections() const { return document->sortedSections(); }
    DisplayableID displayed() const { return document->pageController()->displayedObjectID(); }
};

TEST_F(DocumentMenuTest, NewSectionGoesAfterTheFocusedOneOrLastAndShowsTheTableOfContents)
{
    Section *first = firstSection(*document);
    Section *second = test::insertSection(*context, 2.0);
    test::insertSection(*context, 3.0);
    Page *page = first->lastChapter()->lastPage();
    document->pageController()->navigate(page->id());

    // Nothing focused: after the last section.
    focus({});
    ASSERT_TRUE(trigger(commandIds::newSection));
    EXPECT_EQ(numbers(sections(), &Section::sectionSortNumber), (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
    EXPECT_EQ(displayed().type(), DisplayableType::tableOfContentObject);
    Section *made = sections().constLast();
    ASSERT_NE(made->firstChapter(), nullptr);
    ASSERT_NE(made->firstChapter()->firstPage(), nullptr);
    ASSERT_NE(made->firstChapter()->firstPage()->firstParagraph(), nullptr);
    EXPECT_EQ(made->firstChapter()->firstPage()->firstParagraph()->title(), QStringLiteral("Title"));

    // The focused page's section: right after it, midway to the next.
    focus(focusedOn(page));
    ASSERT_TRUE(trigger(commandIds::newSection));
    EXPECT_EQ(numbers(sections(), &Section::sectionSortNumber), (std::vector<double>{1.0, 1.5, 2.0, 3.0, 4.0}));

    // A focused sub-paragraph leads to no section: the new one goes last instead of taking 1.0 beside
    // the first section.
    Paragraph *sub = test::insertSubParagraph(*context, page->firstParagraph(), 1.0);
    focus(focusedOn(sub));
    ASSERT_TRUE(trigger(commandIds::newSection));
    EXPECT_EQ(sections().constLast()->sectionSortNumber(), 5.0);

    // Two sections sharing a number leave no midpoint: the sections are renumbered first.
    second->setSectionSortNumber(1.0);
    focus(focusedOn(first));
    ASSERT_TRUE(trigger(commandIds::newSection));
    EXPECT_TRUE(allDistinct(numbers(sections(), &Section::sectionSortNumber)));
    EXPECT_EQ(sections().indexOf(first) + 2, sections().indexOf(second));
}

TEST_F(DocumentMenuTest, NewChapterAndNewPageGoRightAfterTheirAnchor)
{
    Section *section = firstSection(*document);
    Chapter *first = section->firstChapter();
    Chapter *last = test::insertChapter(*context, section, 3.0);
    Page *page = first->firstPage();
    Page *nextPage = test::insertPage(*context, first, 2.0);
    Paragraph *paragraph = page->firstParagraph();
    ASSERT_NE(paragraph, nullptr);
    document->pageController()->navigate(page->id());

    // A focused page: a chapter between its chapter and the next one; the window shows the section.
    focus(focusedOn(page));
    ASSERT_TRUE(trigger(commandIds::newChapter));
    EXPECT_EQ(numbers(section->sortedChapters(), &Chapter::chapterSortNumber), (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(displayed(), section->id());
    EXPECT_EQ(section->sortedChapters()[1]->firstPage()->title(), QStringLiteral("Title"));

    // Only a section: after its last chapter.
    focus(focusedOn(section));
    ASSERT_TRUE(trigger(commandIds::newChapter));
    EXPECT_EQ(section->lastChapter()->chapterSortNumber(), 4.0);

    // A focused paragraph: a page right after its page; the window stays.
    document->pageController()->navigate(page->id());
    focus(focusedOn(paragraph));
    ASSERT_TRUE(trigger(commandIds::newPage));
    EXPECT_EQ(numbers(first->sortedPages(), &Page::pageSortNumber), (std::vector<double>{1.0, 1.5, 2.0}));
    EXPECT_EQ(displayed(), page->id());

    // Neighbours that share a number: renumbered first, the new page still right after the anchor.
    nextPage->setPageSortNumber(1.0);
    first->sortedPages()[1]->setPageSortNumber(1.0);
    focus(focusedOn(page));
    ASSERT_TRUE(trigger(commandIds::newPage));
    const QList<Page *> pages = first->sortedPages();
    EXPECT_TRUE(allDistinct(numbers(pages, &Page::pageSortNumber)));
    EXPECT_EQ(pages.indexOf(page), 0);
    EXPECT_EQ(pages.size(), 4);
    EXPECT_EQ(pages[1]->title(), QStringLiteral("Title"));

    // A chapter without pages gets its first one.
    Chapter *empty = test::insertChapter(*context, section, 10.0);
    focus(focusedOn(empty));
    ASSERT_TRUE(trigger(commandIds::newPage));
    ASSERT_EQ(empty->sortedPages().size(), 1);
    EXPECT_EQ(empty->firstPage()->pageSortNumber(), 1.0);
    (void)last;
}

TEST_F(DocumentMenuTest, ItemsAreEnabledByWhatIsFocused)
{
    Section *section = firstSection(*document);
    Chapter *chapter = section->firstChapter();
    Page *page = chapter->firstPage();
    Paragraph *paragraph = page->firstParagraph();
    const QStringList ids{commandIds::newSection, commandIds::newChapter, commandIds::newPage, commandIds::hideLevel,
                          commandIds::showHigherLevel};
    const auto enabled = [&] {
        QString states;
        for (const QString &id : ids)
            states += isEnabled(id) ? QLatin1Char('+') : QLatin1Char('-');
        return states;
    };
    struct Case
    {
        const char *name;
        FocusedValues values;
        const char *expected;
    };
    const Case cases[] = {
        {"nothing", {}, "+----"},
        {"section", focusedOn(section), "++-+-"},
        {"chapter", focusedOn(chapter), "++++-"},
        {"page", focusedOn(page), "+++--"},
        {"paragraph", focusedOn(paragraph), "+-+--"},
    };
    for (const Case &each : cases) {
        focus(each.values);
        EXPECT_EQ(enabled(), QString::fromLatin1(each.expected)) << each.name;
    }

    // Show Higher Level: only while the level above the focused chapter or page is hidden.
    focus(focusedOn(page));
    chapter->setHidden(true);
    ASSERT_TRUE(trigger(commandIds::showHigherLevel));
    EXPECT_FALSE(chapter->hidden());
    EXPECT_FALSE(isEnabled(commandIds::showHigherLevel));
    section->setHidden(true);
    focus(focusedOn(nullptr, chapter, page));
    EXPECT_FALSE(isEnabled(commandIds::showHigherLevel)) << "The page's chapter is shown.";

    // Hide Level takes the section before the chapter.
    section->setHidden(false);
    focus(focusedOn(section, chapter));
    ASSERT_TRUE(trigger(commandIds::hideLevel));
    EXPECT_TRUE(section->hidden());
    EXPECT_FALSE(chapter->hidden());

    // The menu bar worked by keyboard takes the focus; the items still see what had it.
    focus(focusedOn(page));
    window->menuBar()->setFocus();
    settle();
    ASSERT_EQ(window->focusWidget(), window->menuBar());
    EXPECT_TRUE(isEnabled(commandIds::newChapter));
    EXPECT_EQ(commands.tracker().firstResponder(), field);

    // Without a document window nothing is enabled.
    ASSERT_TRUE(trigger(commandIds::closeDocument));
    for (const QString &id : ids)
        EXPECT_FALSE(isEnabled(id)) << text(id);
}

} // namespace
