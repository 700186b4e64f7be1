/*
 * Checks that the "page (last page)" text in a page header keeps up with the document, for several
 * kinds of shown page. Each table entry builds a view from the fixture's section and environment
 * and hands back that view, its header line and the object whose number the header shows. The
 * tests then change the document, process the pending changes and compare the header with numbers
 * read afresh from the model. Renumbering is deferred, so the header text is compared only after
 * settling, while the pending flag is read before it.
 */
#include "PageViewTestSupport.h"

#include "lists/ListOfParagraphItemsObject.h"
#include "lists/views/ItemListPage.h"
#include "lists/views/ListPageHeaderLine.h"
#include "model/Chapter.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Section.h"
#include "structure/ChapterView.h"
#include "structure/PageView.h"
#include "structure/PageViewPageHeaderLine.h"
#include "structure/SectionView.h"
#include "toc/TableOfContentObject.h"
#include "toc/views/TOCPageHeaderLine.h"
#include "toc/views/TOCSectionColumn.h"
#include "toc/views/TOCView.h"

#include <functional>
#include <memory>
#include <ostream>

using namespace qw;

namespace {

// One kind of shown page: the view, its header line and the object whose page number the header shows.
struct ShownPage
{
    // Owns the view; the two pointers below are plain. The header was obtained from this view, so
    // keep the struct alive while reading it.
    std::unique_ptr<QWidget> view;
    PageHeaderLine *header = nullptr;
    const Displayable *shown = nullptr;
};

struct PageKind
{
    // Also the suffix of the generated test name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char *name;
    // Shows the page of its kind in the document of `env`, whose first section is `section`.
    std::function<ShownPage(Section *, const ViewEnv &)> show;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing parameter would be
// printed as raw bytes.
void PrintTo(const PageKind &kind, std::ostream *out)
{
    *out << kind.name;
}

template<typename View>
ShownPage shownPage(std::unique_ptr<View> view, PageHeaderLine *header, const Displayable *shown)
{
    return ShownPage{std::move(view), header, shown};
}

Displayable *dynamicPage(QuirewrightDocument *document, DynamicPageType type)
{
    return document->pageController()->dynamicPage(type);
}

const PageKind pageKinds[] = {
    {"Page",
     [](Section *section, const ViewEnv &env) {
         Page *page = section->firstChapter()->firstPage();
         auto view = std::make_unique<PageView>(page, env);
         // Fetched before the call below, because moving `view` into the argument leaves it null.
         PageHeaderLine *header = view->headerLine();
         return shownPage(std::move(view), header, page);
     }},
    {"Section",
     [](Section *section, const ViewEnv &env) {
         auto view = std::make_unique<SectionView>(section, windowOutlineContext(env));
         // The outline views wrap their header, so a second call is needed to reach the
         // PageHeaderLine itself.
         PageHeaderLine *header = view->headerLine()->headerLine();
         return shownPage(std::move(view), header, section);
     }},
    {"Chapter",
     [](Section *section, const ViewEnv &env) {
         Chapter *chapter = section->firstChapter();
         auto view = std::make_unique<ChapterView>(chapter, windowOutlineContext(env));
         PageHeaderLine *header = view->headerLine()->headerLine();
         return shownPage(std::move(view), header, chapter);
     }},
    {"TableOfContents",
     [](Section *, const ViewEnv &env) {
         auto *toc = dynamic_cast<TableOfContentObject *>(dynamicPage(env.document, DynamicPageType::tableOfContent));
         auto view = std::make_unique<TOCView>(*toc, env);
         PageHeaderLine *header = view->headerLine();
         return shownPage(std::move(view), header, toc);
     }},
    {"ListOfFigures",
     [](Section *, const ViewEnv &env) {
         auto *list = dynamic_cast<ListOfParagraphItemsObject *>(dynamicPage(env.document, DynamicPageType::listOfFigures));
         auto view = std::make_unique<ItemListPage>(*list, env);
         PageHeaderLine *header = view->headerLine();
         return shownPage(std::move(view), header, list);
     }},
};

// WithParamInterface adds GetParam() to a fixture that already has its own base class.
class PageHeaderNumberingTest : public PageViewTest, public testing::WithParamInterface<PageKind>
{
protected:
    QString expectedNumbers(const Displayable *shown) const
    {
        // Reads the model at each call: page 2 of a document ending at page 5 gives "2 (5)".
        return QStringLiteral("%1 (%2)").arg(shown->pageNumber()).arg(document->lastPageNumber());
    }

    void processChanges()
    {
        // Processing alone only marks the header as pending; settling lets the new text arrive.
        document->objectContext()->processPendingChanges();
        settle();
    }
};

// The header's "page (last page)" follows pages added before and after the first page and taken away
// again, although the shown page itself does not change.
TEST_P(PageHeaderNumberingTest, HeaderNumbersFollowPagesAddedAndDeletedElsewhere)
{
    ShownPage shown = GetParam().show(section(), env());
    ASSERT_NE(shown.header, nullptr);
    settle();
    const QString before = shown.header->pageNumberText();
    ASSERT_EQ(before, expectedNumbers(shown.shown));

    Page *after = createPage(chapter(), page(), nullptr);
    processChanges();
    EXPECT_EQ(shown.header->pageNumberText(), expectedNumbers(shown.shown));
    // Guards against a header and a model that both stayed at the old numbers, which the
    // comparison above would accept.
    EXPECT_NE(shown.header->pageNumberText(), before);

    // With the neighbours swapped, the new page lands in front of the first one.
    Page *ahead = createPage(chapter(), nullptr, page());
    processChanges();
    EXPECT_EQ(shown.header->pageNumberText(), expectedNumbers(shown.shown));

    ASSERT_TRUE(document->objectContext()->deleteObject(after).ok());
    ASSERT_TRUE(document->objectContext()->deleteObject(ahead).ok());
    processChanges();
    EXPECT_EQ(shown.header->pageNumberText(), before);
}

// Typing changes a paragraph only: no header reads its numbers again for it.
TEST_P(PageHeaderNumberingTest, TypingLeavesTheNumbersAlone)
{
    ShownPage shown = GetParam().show(section(), env());
    // Finishes work queued while the view was built, so the flag below reflects the title change
    // alone.
    settle();
    first->setTitle(QStringLiteral("Typed"));
    // No settling here: it could complete a renumbering and clear the flag before it is checked.
    document->objectContext()->processPendingChanges();
    EXPECT_FALSE(shown.header->isRenumberingPending());

    // The counterpart: an added page does raise the flag, so the false result above means
    // something.
    Page *added = createPage(chapter(), page(), nullptr);
    ASSERT_NE(added, nullptr);
    document->objectContext()->processPendingChanges();
    EXPECT_TRUE(shown.header->isRenumberingPending());
}

INSTANTIATE_TEST_SUITE_P(EveryPageKind, PageHeaderNumberingTest, testing::ValuesIn(pageKinds),
                         [](const testing::TestParamInfo<PageKind> &info) { return std::string(info.param.name); });

} // namespace
