/*
 * Keeps one PageView on a page while neighbours are added and deleted, and compares the header's
 * text after each step with numbers read afresh from the model.
 */
#include "PageViewTestSupport.h"

#include "model/Chapter.h"
#include "model/Page.h"
#include "structure/PageView.h"
#include "structure/PageViewPageHeaderLine.h"

using namespace qw;

namespace {

// Reads the model at the moment of the call: page 3 with last page 7 gives "3 (7)".
QString numbersOf(const Page *page, const QuirewrightDocument *document)
{
    return QStringLiteral("%1 (%2)").arg(page->pageNumber()).arg(document->lastPageNumber());
}

// The header's "page (last page)" follows pages added before or after the shown one and taken away again,
// although the shown page itself does not change.
TEST_F(PageViewTest, HeaderNumbersFollowPagesAddedAndDeletedElsewhere)
{
    Page *shown = page();
    Chapter *chapter = shown->chapter();
    ASSERT_NE(chapter, nullptr);
    PageView view(shown, env());
    settle();
    const QString before = view.headerLine()->pageNumberText();
    ASSERT_EQ(before, numbersOf(shown, document));

    Page *after = createPage(chapter, shown, nullptr);
    // Processed before settling, so that work this queues for the header has its turn before the
    // text is read.
    document->objectContext()->processPendingChanges();
    settle();
    EXPECT_EQ(view.headerLine()->pageNumberText(), numbersOf(shown, document));
    // Rules out a header and a model that both kept the old numbers.
    EXPECT_NE(view.headerLine()->pageNumberText(), before);

    Page *ahead = createPage(chapter, nullptr, shown);
    document->objectContext()->processPendingChanges();
    settle();
    EXPECT_EQ(view.headerLine()->pageNumberText(), numbersOf(shown, document));

    ASSERT_TRUE(document->objectContext()->deleteObject(after).ok());
    ASSERT_TRUE(document->objectContext()->deleteObject(ahead).ok());
    document->objectContext()->processPendingChanges();
    settle();
    EXPECT_EQ(view.headerLine()->pageNumberText(), before);
}

} // namespace
