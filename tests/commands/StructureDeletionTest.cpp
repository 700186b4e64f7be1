#include "OutlineCommandTestSupport.h"

#include "app/DocumentPackage.h"
#include "items/TextHolder.h"
#include "model/DocumentResources.h"
#include "model/Figure.h"
#include "model/ItemResourceFile.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "platform/UndoManager.h"
#include "structure/ChapterViewPageHeaderLine.h"
#include "structure/PageViewRegistration.h"
#include "structure/ParagraphView.h"
#include "structure/SectionView.h"
#include "structure/SectionViewChapterHeaderLine.h"
#include "structure/StructureOutlineViews.h"
#include "text/NoteTextController.h"
#include "text/ParagraphTextEdit.h"
#include "toc/views/SectionHeaderLine.h"
#include "toc/views/TOCViews.h"
#include "window/ContentPage.h"
#include "window/WindowContentViewState.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace qw;
using commandtest::text;

namespace {

class StructureDeletionTest : public commandtest::OutlineCommandTest
{
protected:
    void SetUp() override
    {
        OutlineCommandTest::SetUp();
        ASSERT_NE(document->resources(), nullptr);
        undoManager = document->undoManager();
        ASSERT_NE(undoManager, nullptr);
    }

    // A file of that name and contents in the document's resources, named by the item.
    void giveFile(ParagraphItem *item, const QString &name, const QByteArray &contents)
    {
        const QString source = place(QStringLiteral("source-") + name);
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        DocumentResources *resources = document->resources();
        Result<DocumentResources::FilePair> pair = resources->newResourceURLs(name);
        ASSERT_TRUE(pair.ok());
        ASSERT_TRUE(resources->copyFileIntoResources(source, *pair).ok());
        ItemResourceFile::writeName(item, QFileInfo(pair->packagePath).fileName());
    }

    QStringList folderEntries(const QString &folder) const
    {
        return QDir(document->packagePath() + QLatin1Char('/') + folder).entryList(QDir::Files, QDir::Name);
    }
    QStringList resourceFiles() const { return folderEntries(kResourcesFolderName); }
    QStringList asideFiles() const { return folderEntries(kDeletedResourcesFolderName); }
    QByteArray resourceBytes(const QString &name) const
    {
        QFile file(document->packagePath() + QLatin1Char('/') + kResourcesFolderName + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Finishes the setup as one past step nobody will undo.
    void forgetSetupSteps()
    {
        settle();
        undoManager->removeAllActions();
    }

    // The text view the window shows for a paragraph's own text, or for a side note's.
    ParagraphTextEdit *shownText(const Paragraph *paragraph, const Note *note = nullptr) const
    {
        for (ParagraphTextEdit *edit : window->findChildren<ParagraphTextEdit *>()) {
            const ParagraphTextController *controller = edit->controller();
            if (!controller || !edit->isVisibleTo(window))
                continue;
            const auto *noteController = qobject_cast<const NoteTextController *>(controller);
            const bool shows = note ? noteController && noteController->note() == note
                                    : !noteController && controller->paragraph() == paragraph;
            if (shows)
                return edit;
        }
        return nullptr;
    }

    UndoManager *undoManager = nullptr;
};

// A section with a figure, a movie in a sub-paragraph and a PDF in the side note of a sub-sub-paragraph:
// one Undo brings everything back, Redo deletes it again and a second Undo restores it again, without
// touching another section's file, and a restored file takes a free name instead of another item's.
TEST_F(StructureDeletionTest, DeletingASectionAndUndoingBringsBackObjectsAndFiles)
{
    Section *doomed = firstSection(*document);
    Page *page = doomed->firstChapter()->firstPage();
    Paragraph *top = page->firstParagraph();
    Paragraph *sub = test::insertSubParagraph(*context, top, 1.0);
    Paragraph *subSub = test::insertSubParagraph(*context, sub, 1.0);
    Note *note = test::insertNote(*context, subSub);
    Figure *figure = TextHolder(top).attachFigure(nullptr, 0);
    Movie *movie = TextHolder(sub).createMovie();
    TextHolder(sub).attachMovie(movie, 0);
    PDFObject *pdf = TextHolder(note).createPDFObject();
    TextHolder(note).attachPDFObject(pdf, 0);
    giveFile(figure, QStringLiteral("photo.png"), "figure bytes");
    giveFile(movie, QStringLiteral("clip.mp4"), "movie bytes");
    giveFile(pdf, QStringLiteral("paper.pdf"), "pdf bytes");

    Section *kept = createSection(document, doomed, nullptr);
    Paragraph *keptParagraph = kept->firstChapter()->firstPage()->firstParagraph();
    Figure *keptFigure = TextHolder(keptParagraph).attachFigure(nullptr, 0);
    giveFile(keptFigure, QStringLiteral("kept.png"), "kept bytes");
    document->pageController()->navigate(page->id());
    forgetSetupSteps();
    const QStringList allFiles{QStringLiteral("clip.mp4"), QStringLiteral("kept.png"), QStringLiteral("paper.pdf"),
                               QStringLiteral("photo.png")};
    ASSERT_EQ(resourceFiles(), allFiles);

    focus(focusedOn(page));
    ASSERT_TRUE(trigger(commandIds::deleteSection));
    EXPECT_TRUE(doomed->isDeleted());
    EXPECT_TRUE(pdf->isDeleted());
    EXPECT_EQ(resourceFiles(), QStringList{QStringLiteral("kept.png")});
    EXPECT_EQ(asideFiles().size(), 3);
    EXPECT_EQ(undoManager->undoActionName(), QStringLiteral("Delete Section"));
    EXPECT_EQ(document->pageController()->displayedObjectID(), kept->id()) << "The window leaves the deleted page.";

    ASSERT_TRUE(trigger(commandIds::undo));
    EXPECT_FALSE(doomed->isDeleted());
    EXPECT_EQ(pdf->note(), note);
    EXPECT_EQ(subSub->parent(), sub);
    EXPECT_EQ(resourceFiles(), allFiles);
    EXPECT_TRUE(asideFiles().isEmpty());
    EXPECT_EQ(ItemResourceFile::fileName(pdf), QStringLiteral("paper.pdf"));
    EXPECT_FALSE(undoManager->canUndo()) << "One Undo restores everything; no second step is left.";

    ASSERT_TRUE(trigger(commandIds::redo));
    EXPECT_TRUE(doomed->isDeleted());
    EXPECT_EQ(resourceFiles(), QStringList{QStringLiteral("kept.png")});

    // Meanwhile another item brings a file of the same name.
    Figure *newcomer = TextHolder(keptParagraph).attachFigure(nullptr, 1);
    giveFile(newcomer, QStringLiteral("photo.png"), "newcomer bytes");
    settle();
    const QString newcomerFile = ItemResourceFile::fileName(newcomer);

    // Undo the newcomer's automatic step first if it made one, then the deletion.
    while (undoManager->canUndo() && undoManager->undoActionName() != QStringLiteral("Delete Section"))
        ASSERT_TRUE(trigger(commandIds::undo));
    ASSERT_TRUE(trigger(commandIds::undo));
    EXPECT_FALSE(doomed->isDeleted());
    EXPECT_TRUE(asideFiles().isEmpty());
    EXPECT_EQ(resourceBytes(QStringLiteral("kept.png")), QByteArray("kept bytes"));
    EXPECT_EQ(resourceBytes(newcomerFile), QByteArray("newcomer bytes"));
    EXPECT_NE(ItemResourceFile::fileName(figure), newcomerFile);
    EXPECT_EQ(resourceBytes(ItemResourceFile::fileName(figure)), QByteArray("figure bytes"));
    EXPECT_EQ(resourceBytes(ItemResourceFile::fileName(pdf)), QByteArray("pdf bytes"));
    EXPECT_EQ(resourceBytes(ItemResourceFile::fileName(movie)), QByteArray("movie bytes"));
}

TEST_F(StructureDeletionTest, SelectionsGoBeforeTheFocusedObject)
{
    Section *section = firstSection(*document);
    Chapter *first = section->firstChapter();
    Chapter *second = test::insertChapter(*context, section, 2.0);
    Chapter *third = test::insertChapter(*context, section, 3.0);
    forgetSetupSteps();

    // Two selected and a third focused: the selection goes, as one step.
    FocusedValues values = focusedOn(third);
    values.selectedChapters = QSet<Chapter *>{first, second};
    focus(values);
    ASSERT_TRUE(trigger(commandIds::deleteChapters));
    EXPECT_TRUE(first->isDeleted());
    EXPECT_TRUE(second->isDeleted());
    EXPECT_FALSE(third->isDeleted());
    EXPECT_EQ(undoManager->undoActionName(), QStringLiteral("Delete Chapters"));
    ASSERT_TRUE(trigger(commandIds::undo));
    EXPECT_FALSE(first->isDeleted());
    EXPECT_FALSE(second->isDeleted());
    EXPECT_FALSE(undoManager->canUndo());

    // An empty selection: the focused chapter goes instead.
    values.selectedChapters = QSet<Chapter *>{};
    focus(values);
    ASSERT_TRUE(trigger(commandIds::deleteChapters));
    EXPECT_TRUE(third->isDeleted());
    EXPECT_FALSE(first->isDeleted());
}

TEST_F(StructureDeletionTest, ParagraphsAndPagesFollowTheirChains)
{
    Section *section = firstSection(*document);
    Chapter *chapter = section->firstChapter();
    Page *page = chapter->firstPage();
    Page *otherPage = test::insertPage(*context, chapter, 2.0);
    Paragraph *top = page->firstParagraph();
    Paragraph *sub = test::insertSubParagraph(*context, top, 1.0);
    forgetSetupSteps();

    // A sub-paragraph stands on its top-level paragraph's page, in that page's chapter.
    const struct
    {
        const char *name;
        QString command;
        std::function<bool()> deleted;
    } throughTopLevel[] = {
        {"page", commandIds::deletePages, [&] { return page->isDeleted() && !otherPage->isDeleted(); }},
        {"chapter", commandIds::deleteChapters, [&] { return chapter->isDeleted(); }},
    };
    for (const auto &each : throughTopLevel) {
        FocusedValues values = focusedOn(sub);
        // An empty chapter selection enables "Delete Chapters" without taking part.
        values.selectedChapters = QSet<Chapter *>{};
        focus(values);
        ASSERT_TRUE(trigger(each.command)) << each.name;
        EXPECT_TRUE(each.deleted()) << each.name;
        if (undoManager->canUndo()) {
            ASSERT_TRUE(trigger(commandIds::undo)) << each.name;
        }
        ASSERT_FALSE(sub->isDeleted()) << each.name;
    }
    focus(focusedOn(sub));

    // "Delete Paragraphs" deletes the sub-paragraph; its parent hears of it after the deletion and
    // again after the undo.
    int parentChanges = 0;
    QObject receiver;
    top->onObjectDidChange(&receiver, [&parentChanges] { ++parentChanges; });
    ASSERT_TRUE(trigger(commandIds::deleteParagraphs));
    EXPECT_TRUE(sub->isDeleted());
    EXPECT_FALSE(top->isDeleted());
    EXPECT_GE(parentChanges, 1);
    const int afterDeletion = parentChanges;
    ASSERT_TRUE(trigger(commandIds::undo));
    EXPECT_FALSE(sub->isDeleted());
    EXPECT_GT(parentChanges, afterDeletion);

    // Deleting the page the window shows moves the window to the next page.
    document->pageController()->navigate(page->id());
    focus(focusedOn(top));
    ASSERT_TRUE(trigger(commandIds::deletePages));
    EXPECT_TRUE(page->isDeleted());
    EXPECT_TRUE(sub->isDeleted());
    EXPECT_EQ(document->pageController()->displayedObjectID(), otherPage->id());

    // A paragraph shown by itself gives way to its next sibling, the last one to its page.
    Paragraph *first = test::insertParagraph(*context, otherPage, 1.0);
    Paragraph *second = test::insertParagraph(*context, otherPage, 2.0);
    document->pageController()->navigate(first->id());
    focus(focusedOn(first));
    ASSERT_TRUE(trigger(commandIds::deleteParagraphs));
    EXPECT_EQ(document->pageController()->displayedObjectID(), second->id());
    document->pageController()->navigate(second->id());
    focus(focusedOn(second));
    ASSERT_TRUE(trigger(commandIds::deleteParagraphs));
    EXPECT_EQ(document->pageController()->displayedObjectID(), otherPage->id());
}

// "Delete Section" with a paragraph in focus takes the section that holds it, at whatever depth the
// paragraph stands and whether its title, its text or its side note's text has the focus, also on the
// paragraph's own page; text in focus leads there once the user agreed to the question naming it.
TEST_F(StructureDeletionTest, AParagraphInFocusLeadsToTheSectionThatHoldsIt)
{
    registerPageViews();
    Section *alpha = firstSection(*document);
    alpha->setTitle(QStringLiteral("Alpha"));
    Page *page = alpha->firstChapter()->firstPage();
    Paragraph *top = page->firstParagraph();
    Paragraph *sub = test::insertSubParagraph(*context, top, 1.0);
    Note *note = test::insertNote(*context, top);
    Section *last = createSection(document, alpha, nullptr);
    for (const Paragraph *open : {top, sub})
        contentViewStateOf(document)->paragraphDisplayStates().insert(open->uuid(), true);
    forgetSetupSteps();

    const struct
    {
        const char *name;
        DisplayableID shown;
        Paragraph *titleInFocus;
        Paragraph *textInFocus;
        Note *noteInFocus;
    } cases[] = {
        {"top-level paragraph's title", page->id(), top, nullptr, nullptr},
        {"sub-paragraph's title", page->id(), sub, nullptr, nullptr},
        {"top-level paragraph's text", page->id(), nullptr, top, nullptr},
        {"sub-paragraph's text", page->id(), nullptr, sub, nullptr},
        {"side note's text", page->id(), nullptr, top, note},
        {"sub-paragraph's text on its own page", sub->id(), nullptr, sub, nullptr},
    };
    for (const auto &each : cases) {
        document->pageController()->navigate(each.shown);
        settle();
        if (each.titleInFocus) {
            focus(focusedOn(each.titleInFocus));
        } else {
            ParagraphTextEdit *text = shownText(each.textInFocus, each.noteInFocus);
            ASSERT_NE(text, nullptr) << each.name;
            text->setFocus();
            settle();
            ASSERT_NE(commands.tracker().firstResponderParagraphViewState(), nullptr) << each.name;
            user.answerConfirmation(true);
        }
        user.confirmations.clear();
        ASSERT_TRUE(trigger(commandIds::deleteSection)) << each.name;
        EXPECT_TRUE(alpha->isDeleted()) << each.name;
        EXPECT_FALSE(last->isDeleted()) << each.name;
        if (each.titleInFocus) {
            EXPECT_TRUE(user.confirmations.empty()) << each.name;
        } else {
            ASSERT_EQ(user.confirmations.size(), 1u) << each.name;
            EXPECT_EQ(user.confirmations.front().messageText,
                      QStringLiteral("Do you want to delete the section \u201CAlpha\u201D?"))
                << each.name;
        }
        // Whatever went comes back for the next case.
        if (undoManager->canUndo()) {
            ASSERT_TRUE(trigger(commandIds::undo)) << each.name;
        }
        ASSERT_FALSE(alpha->isDeleted()) << each.name;
        EXPECT_FALSE(undoManager->canUndo()) << each.name;
    }

    // Declined, the question leaves every section.
    document->pageController()->navigate(page->id());
    settle();
    ParagraphTextEdit *text = shownText(top);
    ASSERT_NE(text, nullptr);
    text->setFocus();
    settle();
    user.answerConfirmation(false);
    ASSERT_TRUE(trigger(commandIds::deleteSection));
    EXPECT_FALSE(alpha->isDeleted());
    EXPECT_FALSE(last->isDeleted());
    EXPECT_FALSE(undoManager->canUndo());
}

// The lines of one kind the window shows.
template<typename Line>
qsizetype shownLineCount(const QWidget *window)
{
    const QList<Line *> lines = window->findChildren<Line *>();
    return std::count_if(lines.cbegin(), lines.cend(), [window](const Line *line) { return line->isVisibleTo(window); });
}

// The page the window shows lists what is left after each deletion, and again after its undo and redo:
// the container hears its child leave and come back without being told by the command.
TEST_F(StructureDeletionTest, TheShownListFollowsEachDeletionItsUndoAndRedo)
{
    registerPageViews();
    registerStructureOutlineViews();
    registerTOCViews();
    Section *section = firstSection(*document);
    Chapter *chapter = section->firstChapter();
    Page *page = chapter->firstPage();
    Section *otherSection = test::insertSection(*context, 2.0);
    Chapter *otherChapter = test::insertChapter(*context, section, 2.0);
    Page *otherPage = test::insertPage(*context, chapter, 2.0);
    Paragraph *otherParagraph = test::insertParagraph(*context, page, 2.0);
    forgetSetupSteps();
    PageController *pages = document->pageController();
    QWidget *shown = window->content();

    const struct
    {
        const char *name;
        DisplayableID container;
        FocusedValues target;
        QString command;
        std::function<qsizetype()> shownCount;
        std::function<qsizetype()> storedCount;
    } cases[] = {
        {"page", chapter->id(), focusedOn(otherPage), commandIds::deletePages,
         [&] { return shownLineCount<ChapterViewPageHeaderLine>(shown); }, [&] { return chapter->pages().size(); }},
        {"chapter", section->id(), focusedOn(otherChapter), commandIds::deleteChapters,
         [&] { return shownLineCount<SectionViewChapterHeaderLine>(shown); }, [&] { return section->chapters().size(); }},
        {"paragraph", page->id(), focusedOn(otherParagraph), commandIds::deleteParagraphs,
         [&] { return shownLineCount<ParagraphView>(shown); }, [&] { return page->paragraphs().size(); }},
        {"section", dynamicPageID(DynamicPageType::tableOfContent), focusedOn(otherSection), commandIds::deleteSection,
         [&] { return shownLineCount<SectionHeaderLine>(shown); }, [&] { return document->sortedSections().size(); }},
    };
    for (const auto &each : cases) {
        pages->navigate(each.container);
        settle();
        const qsizetype before = each.storedCount();
        ASSERT_EQ(each.shownCount(), before) << each.name;
        focus(each.target);
        ASSERT_TRUE(trigger(each.command)) << each.name;
        settle();
        EXPECT_EQ(each.storedCount(), before - 1) << each.name;
        EXPECT_EQ(each.shownCount(), before - 1) << each.name << " deleted";
        ASSERT_TRUE(trigger(commandIds::undo)) << each.name;
        settle();
        EXPECT_EQ(each.shownCount(), before) << each.name << " undone";
        ASSERT_TRUE(trigger(commandIds::redo)) << each.name;
        settle();
        EXPECT_EQ(each.shownCount(), before - 1) << each.name << " redone";
    }
}

// With the sections in the order a drag left them (Sec2, Sec3, Sec1), Delete Section on a page of Sec3
// shows Sec1's page before Sec3 goes, which makes Sec1 the second section: its page reads the number the
// contents and the side pane read, and again after Undo.
TEST_F(StructureDeletionTest, TheSectionShownAfterADeletionReadsItsNewNumber)
{
    registerPageViews();
    registerStructureOutlineViews();
    Section *sec1 = firstSection(*document);
    Section *sec2 = test::insertSection(*context, 2.0);
    Section *sec3 = test::insertSection(*context, 3.0);
    Page *sec3Page = test::insertPage(*context, test::insertChapter(*context, sec3, 1.0), 1.0);
    sec1->setTitle(QStringLiteral("Sec1"));
    sec2->setTitle(QStringLiteral("Sec2"));
    sec3->setTitle(QStringLiteral("Sec3"));
    forgetSetupSteps();
    undoManager->beginUndoGrouping();
    sec1->setSectionSortNumber(4.0);
    undoManager->endUndoGrouping();
    settle();
    ASSERT_TRUE(trigger(commandIds::undo));
    ASSERT_TRUE(trigger(commandIds::redo));
    settle();
    const QList<Section *> dragged = document->sortedSections();
    ASSERT_EQ(dragged, QList<Section *>({sec2, sec3, sec1}));

    document->pageController()->navigate(sec3Page->id());
    focus(focusedOn(sec3Page));
    ASSERT_TRUE(trigger(commandIds::deleteSection));
    settle();
    const auto *content = qobject_cast<ContentView *>(window->content());
    ASSERT_NE(content, nullptr);
    const auto shownNumber = [content, sec1] {
        const auto *shown = qobject_cast<SectionView *>(content->contentPage()->currentView());
        return shown && shown->section() == sec1 ? shown->numberText()->text().toStdString() : "not Sec1's page";
    };
    EXPECT_EQ(shownNumber(), "Section 2 - ");
    ASSERT_TRUE(trigger(commandIds::undo));
    settle();
    EXPECT_EQ(shownNumber(), "Section 3 - ");
}

TEST_F(StructureDeletionTest, NothingFocusedDeletesTheLastSectionOnlyWhenTheUserAgrees)
{
    Section *first = firstSection(*document);
    Section *last = createSection(document, first, nullptr);
    forgetSetupSteps();
    focus({});

    user.answerConfirmation(false);
    ASSERT_TRUE(trigger(commandIds::deleteSection));
    ASSERT_EQ(user.confirmations.size(), 1u);
    EXPECT_FALSE(last->isDeleted());
    EXPECT_FALSE(undoManager->canUndo());

    user.answerConfirmation(true);
    ASSERT_TRUE(trigger(commandIds::deleteSection));
    EXPECT_TRUE(last->isDeleted());
    EXPECT_FALSE(first->isDeleted());
}

} // namespace
