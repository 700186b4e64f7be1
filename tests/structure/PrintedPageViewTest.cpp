#include "PageViewTestSupport.h"

#include "structure/PageTitleField.h"
#include "structure/PrintedPageView.h"
#include "structure/PrintedParagraphPageView.h"
#include "structure/ParagraphTextRow.h"
#include "text/ParagraphTextEdit.h"
#include "window/DisclosureRow.h"

#include <QTest>

using namespace qw;

namespace {

class PrintedPageViewTest : public PageViewTest
{
protected:
    PrintedViewContext context(bool wholeDocument) const
    {
        PrintedViewContext printed;
        printed.document = document;
        printed.scaleFactor = 1.0;
        printed.printingWholeDocument = wholeDocument;
        printed.pageWidth = 500;
        return printed;
    }
};

// The printed page is exactly as wide as the paper allows, as tall as its content; its texts only show.
// Printing the whole document opens closed paragraphs with every level below; a single page prints them
// as they are.
TEST_F(PrintedPageViewTest, LaysOutAtThePageWidthWithLevelsAsAsked)
{
    addSubParagraph(first, QStringLiteral("below"));
    for (const bool wholeDocument : {true, false}) {
        PrintedPageView printed(page(), context(wholeDocument));
        ASSERT_EQ(printed.paragraphViews().size(), 1);
        ParagraphView *paragraph = printed.paragraphViews().constFirst();
        EXPECT_EQ(paragraph->isOpen(), wholeDocument);
        const int closedHeight = printed.layoutForWidth(500);
        settle();
        EXPECT_EQ(printed.width(), 500);
        EXPECT_GT(closedHeight, 1);
        EXPECT_TRUE(printed.titleField()->isReadOnly());
        if (wholeDocument) {
            ASSERT_EQ(paragraph->subParagraphViews().size(), 1);
            EXPECT_TRUE(paragraph->subParagraphViews().constFirst()->isOpen());
            ASSERT_NE(paragraph->textRow(), nullptr);
            EXPECT_TRUE(paragraph->textRow()->textEdit()->isReadOnly());
        }
    }
}

// A tap that would select a paragraph on screen selects nothing in print.
TEST_F(PrintedPageViewTest, PrintedParagraphsSelectNothing)
{
    PrintedParagraphPageView printed(first, context(false));
    ParagraphView *paragraph = printed.paragraphView();
    paragraph->handleArrowTap(Qt::ControlModifier);
    EXPECT_TRUE(paragraph->setup().selection.get().isEmpty());
    EXPECT_FALSE(paragraph->row()->overlay()->isSelected());
    EXPECT_GT(printed.layoutForWidth(400), 1);
    EXPECT_EQ(printed.width(), 400);
}

} // namespace
