#include "PageViewTestSupport.h"

#include "model/Chapter.h"
#include "model/Page.h"
#include "model/Section.h"
#include "structure/NavigationHeaderLineLinks.h"
#include "structure/PageViewPageHeaderLine.h"
#include "structure/PrintedPageHeader.h"


using namespace qw;

namespace {

// The painted header of a printed page must look exactly as the window's header line prints: the links,
// colons and page number in the same fonts and places, nothing of the invisible buttons.
class PrintedPageHeaderTest : public PageViewTest {};

struct PrintedHeaderCase
{
    const char *name;
    double scaleFactor;
    bool forParagraphPage;
    bool noPage;
    bool hideSection;
    int width;
};

TEST_F(PrintedPageHeaderTest, PaintsWhatTheWindowsHeaderLinePrints)
{
    const std::vector<PrintedHeaderCase> cases{
        {"page in a section and chapter", 1.0, false, false, false, 500},
        {"hidden section", 1.0, false, false, true, 500},
        {"paragraph page at a larger scale", 1.4, true, false, false, 700},
        {"no page", 1.0, false, true, false, 500},
    };
    for (const PrintedHeaderCase &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Page *shown = testCase.noPage ? nullptr : page();
        ASSERT_TRUE(testCase.noPage || shown->chapter());
        if (shown && shown->chapter()->section())
            shown->chapter()->section()->setHidden(testCase.hideSection);
        settle();
        ViewEnv printing;
        printing.print.printing = true;
        printing.print.contentScaleFactor = testCase.scaleFactor;

        auto *window = new PageViewPageHeaderLine(printing, testCase.forParagraphPage);
        window->setNumberingDocument(document);
        window->refresh(shown);
        const QImage expected = renderedInColumn(*window, testCase.width);
        delete window;

        const NavigationHeaderLineTexts texts = NavigationHeaderLineTexts::forPage(shown, document);
        PrintedPageHeader painted(texts, testCase.scaleFactor, testCase.forParagraphPage);
        EXPECT_TRUE(painted.shownTexts().contains(texts.pageNumberText));
        EXPECT_EQ(painted.shownTexts().contains(texts.chapterText), !testCase.noPage);
        const QImage actual = renderedInColumn(painted, testCase.width);
        ASSERT_EQ(actual.size(), expected.size());
        EXPECT_TRUE(actual == expected);
        // Measured once at the width it is laid out at, the line asks for the same size and paints the same.
        PrintedPageHeader measuredAtWidth(texts, testCase.scaleFactor, testCase.forParagraphPage, testCase.width);
        EXPECT_EQ(measuredAtWidth.sizeHint(), painted.sizeHint());
        EXPECT_TRUE(renderedInColumn(measuredAtWidth, testCase.width) == expected);
        // The line shows something: the page number at least.
        QImage blank(actual.size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        EXPECT_NE(actual, blank);
    }
}

// Chapters whose links are as wide share the places measured for the first of them: each header still
// shows its own chapter's text, where the window's line shows it.
TEST_F(PrintedPageHeaderTest, ChaptersOfTheSameWidthShowTheirOwnTexts)
{
    ASSERT_TRUE(page()->chapter());
    settle();
    ViewEnv printing;
    printing.print.printing = true;
    const NavigationHeaderLineTexts measuredFirst = NavigationHeaderLineTexts::forPage(page(), document);
    ASSERT_TRUE(measuredFirst.showsChapter);
    PrintedPageHeader first(measuredFirst, 1.0, false);
    renderedInColumn(first, 500);

    NavigationHeaderLineTexts sameWidth = measuredFirst;
    sameWidth.chapterText += QStringLiteral(" 7");
    NavigationHeaderLineTexts otherDigit = measuredFirst;
    otherDigit.chapterText += QStringLiteral(" 4");
    for (const NavigationHeaderLineTexts &texts : {sameWidth, otherDigit}) {
        SCOPED_TRACE(texts.chapterText.toStdString());
        auto *window = new PageViewPageHeaderLine(printing, false);
        window->links()->refresh(nullptr, texts);
        window->setPageNumberText(texts.pageNumberText);
        const QImage expected = renderedInColumn(*window, 500);
        delete window;

        PrintedPageHeader painted(texts, 1.0, false);
        EXPECT_TRUE(painted.shownTexts().contains(texts.chapterText));
        EXPECT_FALSE(painted.shownTexts().contains(measuredFirst.chapterText));
        EXPECT_TRUE(renderedInColumn(painted, 500) == expected);
    }
}

} // namespace
