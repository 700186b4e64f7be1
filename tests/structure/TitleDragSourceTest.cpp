#include "PageViewTestSupport.h"

#include "model/Chapter.h"
#include "model/StructurePasteboard.h"
#include "structure/ChapterView.h"
#include "structure/ChapterViewPageHeaderLine.h"
#include "structure/OutlineLineHelpers.h"
#include "structure/PageView.h"
#include "structure/ParagraphTitleField.h"
#include "structure/TitleDragSource.h"
#include "window/DisclosureRow.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace qw;

namespace {

// The title fields of a page view's paragraph and of a chapter page's page line, shown in a window, with
// their drags recorded instead of run.
class TitleDragSourceTest : public PageViewTest
{
protected:
    void SetUp() override
    {
        PageViewTest::SetUp();
        first->setTitle(QStringLiteral("Osmosis"));
        page()->setTitle(QStringLiteral("Membranes"));
    }

    // Records the drags `field`'s source starts (the URIs they carry) instead of running them.
    void recordDragsOf(QWidget *field)
    {
        auto *source = field->findChild<TitleDragSource *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(source, nullptr) << "the title field starts no drag";
        source->setDragRunner([this](QWidget *, std::unique_ptr<QMimeData> data) {
            draggedParagraphs += StructurePasteboard::canRead<Paragraph>(*data);
            draggedPages += StructurePasteboard::canRead<Page>(*data);
        });
    }

    static void showAndFocusWindow(QWidget *view)
    {
        view->resize(700, 500);
        view->show();
        QApplication::setActiveWindow(view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        settle();
    }

    // A press on the title text and a move away by more than the drag distance, then the release.
    static void dragFrom(QWidget *field, QPoint at)
    {
        QTest::mousePress(field, Qt::LeftButton, {}, at);
        QTest::mouseMove(field, at + QPoint(2, 1));
        QTest::mouseMove(field, at + QPoint(QApplication::startDragDistance() + 10, 12));
        QTest::mouseRelease(field, Qt::LeftButton, {}, at + QPoint(QApplication::startDragDistance() + 10, 12));
    }

    int draggedParagraphs = 0;
    int draggedPages = 0;
};

// A paragraph is dragged by its title text, which selects nothing; a click in the title still puts the
// caret there, and once the title is being edited the mouse selects its text instead of dragging.
TEST_F(TitleDragSourceTest, AParagraphTitleDragsTheParagraphAndClicksEditIt)
{
    PageView view(page(), env());
    showAndFocusWindow(&view);
    ParagraphView *row = view.paragraphView(first->uuid());
    ASSERT_NE(row, nullptr);
    QLineEdit *title = row->titleField();
    recordDragsOf(title);

    dragFrom(title, QPoint(4, title->height() / 2));
    EXPECT_EQ(draggedParagraphs, 1);
    EXPECT_FALSE(title->hasSelectedText());
    EXPECT_FALSE(title->hasFocus()) << "a drag does not leave the title being edited";

    title->setCursorPosition(0);
    QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(title->width() - 2, title->height() / 2));
    EXPECT_TRUE(title->hasFocus());
    EXPECT_EQ(title->cursorPosition(), int(first->title().size()));

    dragFrom(title, QPoint(2, title->height() / 2));
    EXPECT_EQ(draggedParagraphs, 1);
    EXPECT_TRUE(title->hasSelectedText());
}

// A page line of a chapter page is dragged by its title text too; a click there opens its editor. After
// Return the title keeps the focus but is no longer edited: it drags again.
TEST_F(TitleDragSourceTest, AnOutlineTitleDragsItsObjectAndAClickEditsIt)
{
    ChapterView view(chapter(), windowOutlineContext(env()));
    showAndFocusWindow(&view);
    ChapterViewPageHeaderLine *line = view.pageLine(page());
    ASSERT_NE(line, nullptr);
    OutlineTitleField *title = line->titleField();
    recordDragsOf(title);

    dragFrom(title, QPoint(4, title->height() / 2));
    EXPECT_EQ(draggedPages, 1);
    EXPECT_EQ(title->editor(), nullptr);

    QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(4, title->height() / 2));
    ASSERT_NE(title->editor(), nullptr);
    EXPECT_TRUE(title->editor()->hasFocus());
    EXPECT_EQ(draggedPages, 1);

    QTest::keyClick(title->editor(), Qt::Key_Return);
    settle();
    ASSERT_TRUE(title->hasFocus());
    dragFrom(title, QPoint(4, title->height() / 2));
    EXPECT_EQ(draggedPages, 2);
    EXPECT_EQ(title->editor(), nullptr);
}

} // namespace
