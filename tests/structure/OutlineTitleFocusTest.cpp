/*
 * Shows a section, a chapter and a contents page in turn, edits outline titles there with real
 * clicks and keys, and checks where the focus, the open editor and the tint end up. show() builds
 * and activates a page and hands back its first two lines, clickTitle() starts the editing, and
 * the tint is read from a pixel of the grabbed title. The rounds of a test share one document, so
 * a title renamed in one round is still renamed in the next. Queued work has to be settled after
 * input before the result is read.
 */
#include "StructureFixture.h"

#include "app/FocusedValueRegistry.h"
#include "model/PageController.h"
#include "structure/ChapterView.h"
#include "structure/ChapterViewPageHeaderLine.h"
#include "structure/SectionView.h"
#include "structure/SectionViewChapterHeaderLine.h"
#include "toc/views/SectionHeaderLine.h"
#include "toc/views/TOCSectionColumn.h"
#include "toc/views/TOCView.h"
#include "toc/views/TOCViewChapterHeaderLine.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using namespace qw;

namespace {

// The kind decides the level of the lines under test: section and contents pages list chapters, a
// chapter page lists pages.
enum class TitledPage { section, chapter, contents };

// A page shown in the active window, with two outline lines and what the menu commands see while the
// first line's title has the focus.
struct ShownLines
{
    // Owns the view; the two lines below are borrowed from it and are gone once it is destroyed,
    // at the latest at the end of a test's round. Either line is null when it was not found.
    std::unique_ptr<QWidget> page;
    OutlineLine *first = nullptr;
    OutlineLine *second = nullptr;
    std::function<bool(const FocusedValues &)> targetsFirst;
};

// A section of two chapters, the first of two pages.
class OutlineTitleFocusTest : public StructureDocumentTest
{
protected:
    void SetUp() override
    {
        StructureDocumentTest::SetUp();
        window.setDocument(document);
        setContentViewStateOf(document, &window);
        chapter()->setTitle(QStringLiteral("Cells"));
        page()->setTitle(QStringLiteral("A"));
        secondPage = pageNamed(chapter(), QStringLiteral("B"), 2.0);
        secondChapter = chapterNamed(section(), QStringLiteral("Plants"), 2.0);
        startRecording();
    }
    void TearDown() override
    {
        // The document was given the address of a member of this fixture, so that is taken back
        // before the base class tears down.
        setContentViewStateOf(document, nullptr);
        StructureDocumentTest::TearDown();
    }

    static void settle()
    {
        // Work queued in one round gets a later one to run in, while the fixed count keeps work
        // that goes on queuing more from looping for ever.
        for (int round = 0; round < 10; ++round)
            test::drainMainQueue();
        QCoreApplication::processEvents();
    }

    ShownLines show(TitledPage kind)
    {
        ShownLines shown;
        const ViewEnv env{document, &window, {}};
        // The checks below outlive this call, so they capture these pointers by value.
        Chapter *first = chapter();
        Page *firstPage = page();
        switch (kind) {
        case TitledPage::section: {
            auto *view = new SectionView(section(), windowOutlineContext(env));
            shown.page.reset(view);
            shown.targetsFirst = [first](const FocusedValues &values) { return values.focusedChapter == first; };
            break;
        }
        case TitledPage::chapter: {
            auto *view = new ChapterView(chapter(), windowOutlineContext(env));
            shown.page.reset(view);
            shown.targetsFirst = [firstPage](const FocusedValues &values) { return values.focusedPage == firstPage; };
            break;
        }
        case TitledPage::contents: {
            auto *toc = dynamic_cast<TableOfContentObject *>(
                document->pageController()->dynamicPage(DynamicPageType::tableOfContent));
            shown.page = std::make_unique<TOCView>(*toc, env);
            shown.targetsFirst = [first](const FocusedValues &values) { return values.focusedChapter == first; };
            break;
        }
        }
        shown.page->resize(800, 600);
        shown.page->show();
        // Qt reports a focus widget only for the active window, so without this the focus checks
        // would have nothing to look at.
        QApplication::setActiveWindow(shown.page.get());
        // An ASSERT would not compile here, since it returns without a value and this function
        // returns one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(shown.page.get()));
        settle();
        findLines(kind, shown);
        return shown;
    }

    // The casts are unchecked, so the kind has to be the one show() built the page for.
    void findLines(TitledPage kind, ShownLines &shown)
    {
        switch (kind) {
        case TitledPage::section: {
            auto &view = static_cast<SectionView &>(*shown.page);
            shown.first = view.chapterLine(chapter());
            shown.second = view.chapterLine(secondChapter);
            return;
        }
        case TitledPage::chapter: {
            auto &view = static_cast<ChapterView &>(*shown.page);
            shown.first = view.pageLine(page());
            shown.second = view.pageLine(secondPage);
            return;
        }
        case TitledPage::contents: {
            auto &view = static_cast<TOCView &>(*shown.page);
            SectionHeaderLine *sectionLine = view.sections()->sectionLine(section()->id());
            // The chapter lines stand below the section's line; a plain tap opens it, and they are
            // looked up only once the queue has settled.
            sectionLine->tap(Qt::NoModifier);
            settle();
            shown.first = qobject_cast<OutlineLine *>(sectionLine->childLine(chapter()->id()));
            shown.second = qobject_cast<OutlineLine *>(sectionLine->childLine(secondChapter->id()));
            return;
        }
        }
    }

    // A click on a line's title, painted or a field, as the reader makes it.
    static void clickTitle(OutlineLine &line)
    {
        // A line without header widgets paints its title itself, so the click goes to the line, at
        // the middle of the painted title.
        if (line.hasHeaderWidgets())
            QTest::mouseClick(line.titleField(), Qt::LeftButton, {}, QPoint(4, 4));
        else
            QTest::mouseClick(&line, Qt::LeftButton, {}, line.paintedTitleRect().center());
        settle();
    }

    // One pixel in from the corner stands for the title's background. No colour is fixed: a title
    // counts as tinted when this differs from that of an untouched title.
    static QRgb cornerOf(OutlineTitleField &title) { return title.grab().toImage().pixel(1, 1); }

    ContentViewState window;
    Page *secondPage = nullptr;
    Chapter *secondChapter = nullptr;
};

constexpr std::pair<TitledPage, const char *> everyTitledPage[] = {
    {TitledPage::section, "section page"}, {TitledPage::chapter, "chapter page"}, {TitledPage::contents, "contents page"}};

// Return ends the renaming but leaves the focus on the title, shown and tinted, so the menu commands
// still act on its object; typing there goes on renaming it.
TEST_F(OutlineTitleFocusTest, ReturnLeavesTheFocusOnTheRenamedTitle)
{
    for (const auto &[kind, name] : everyTitledPage) {
        SCOPED_TRACE(name);
        ShownLines shown = show(kind);
        ASSERT_NE(shown.first, nullptr);
        // Taken before any click, from the other line, as the look of a title without the focus.
        const QRgb plain = cornerOf(*shown.second->titleField());

        clickTitle(*shown.first);
        OutlineTitleField *title = shown.first->titleField();
        QLineEdit *editor = title->editor();
        ASSERT_NE(editor, nullptr);
        // Replaces the whole title whatever it was: the contents round meets the chapter that the
        // section round left as "Mitosis phases", not "Cells".
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Mitosis"));
        QTest::keyClick(editor, Qt::Key_Return);
        settle();

        EXPECT_EQ(title->editor(), nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("Mitosis"));
        EXPECT_EQ(QApplication::focusWidget(), title);
        EXPECT_TRUE(shown.targetsFirst(FocusedValueRegistry::shared().valuesAt(QApplication::focusWidget())));
        EXPECT_NE(cornerOf(*title), plain) << "the title with the focus is not tinted";

        // The keys go to the title itself, as no editor is open. It has to open one and keep the
        // first key and the old text: "Mitosis" and " phases" give "Mitosis phases".
        QTest::keyClicks(title, QStringLiteral(" phases"));
        settle();
        ASSERT_NE(title->editor(), nullptr);
        EXPECT_EQ(title->text(), QStringLiteral("Mitosis phases"));
    }
}

// A title keeps its editing and its tint while the menu bar has the keyboard; a click on another title
// then ends it, and only the title clicked stands tinted.
TEST_F(OutlineTitleFocusTest, OnlyTheTitleHoldingTheKeyboardIsTinted)
{
    for (const auto &[kind, name] : everyTitledPage) {
        SCOPED_TRACE(name);
        ShownLines shown = show(kind);
        ASSERT_NE(shown.second, nullptr);
        OutlineTitleField *secondTitle = shown.second->titleField();
        const QRgb plain = cornerOf(*secondTitle);

        clickTitle(*shown.first);
        OutlineTitleField *firstTitle = shown.first->titleField();
        ASSERT_NE(firstTitle->editor(), nullptr);
        // A child of the page, so it is deleted with it at the end of the round.
        auto *menuBar = new QMenuBar(shown.page.get());
        menuBar->setFocus(Qt::MenuBarFocusReason);
        settle();
        EXPECT_NE(firstTitle->editor(), nullptr) << "a menu ended the editing of the title it acts on";
        EXPECT_NE(cornerOf(*firstTitle), plain);

        clickTitle(*shown.second);
        EXPECT_EQ(firstTitle->editor(), nullptr) << "the title left behind is still being edited";
        EXPECT_EQ(cornerOf(*firstTitle), plain) << "the title left behind is still tinted";
        EXPECT_NE(cornerOf(*secondTitle), plain);
        int held = 0;
        // Counts over all title fields in the page, so a third one that also claimed the keyboard
        // would fail the test.
        for (const OutlineTitleField *title : shown.page->findChildren<OutlineTitleField *>())
            held += title->holdsKeyboard() ? 1 : 0;
        EXPECT_EQ(held, 1);
    }
}

} // namespace
