#include "LifecycleTestSupport.h"
#include "support/FileSizeLimit.h"

#include "app/DocumentOutlineView.h"
#include "app/DocumentWindow.h"
#include "app/QuirewrightApp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStatusBar>

using namespace qw;
using lifecycletest::text;

namespace {

class DocumentWindowTest : public lifecycletest::LifecycleTest
{
protected:
    // Runs the work posted so far, window deletions included.
    static void settle()
    {
        test::drainMainQueue();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QStringList outlineLines(const DocumentWindow &window)
    {
        auto *outline = qobject_cast<DocumentOutlineView *>(window.content());
        if (!outline)
            return {QStringLiteral("<no outline>")};
        QStringList lines;
        for (QTreeWidgetItemIterator item(outline); *item; ++item)
            lines.append(QString((*item)->parent() ? (*item)->parent()->parent() ? 2 : 1 : 0, QLatin1Char(' ')) + (*item)->text(0));
        return lines;
    }

    // Z with the modifiers, as the keyboard delivers it to a window without shortcuts: first offered
    // to the shortcuts (which the focused widget may claim), then pressed.
    static void pressZ(QWidget *widget, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent offer(QEvent::ShortcutOverride, Qt::Key_Z, modifiers);
        offer.ignore();
        QCoreApplication::sendEvent(widget, &offer);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, modifiers);
        QCoreApplication::sendEvent(widget, &press);
    }

    QuirewrightApp app{settings()};
};

TEST_F(DocumentWindowTest, AFileFromTheCommandLineShowsItsOutline)
{
    const QString package = makeDocument(app.delegate(), QStringLiteral("Notes"));
    app.launch({package + QStringLiteral("/contents.qwrsq")});
    settle();

    ASSERT_EQ(app.documentWindows().size(), 1);
    DocumentWindow *window = app.documentWindows().constFirst();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Notes[*]"));
    EXPECT_FALSE(window->isWindowModified());
    // 1000 by 800 where that fits; the test screen is smaller, so the window is cut to it.
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->geometry()));
    EXPECT_EQ(app.startWindow(), nullptr);
    ASSERT_EQ(outlineLines(*window).size(), 3);
    EXPECT_EQ(outlineLines(*window)[0], QStringLiteral("Section 1: Title"));
    EXPECT_EQ(outlineLines(*window)[1], QStringLiteral(" Chapter 1: Title"));
    EXPECT_TRUE(outlineLines(*window)[2].startsWith(QStringLiteral("  Page "))) << text(outlineLines(*window)[2]);

    // The outline and the edited mark follow the model; the window's undo manager records the edit and
    // the application state hears of the closed undo group.
    QuirewrightDocument *document = window->document();
    EXPECT_EQ(document->objectContext()->undoManager(), &window->undoManager());
    int stateNotices = 0;
    QObject::connect(&app.state(), &QuirewrightState::changed, [&stateNotices] { ++stateNotices; });
    firstSection(*document)->setTitle(QStringLiteral("Renamed"));
    settle();
    EXPECT_EQ(outlineLines(*window)[0], QStringLiteral("Section 1: Renamed"));
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(window->undoManager().canUndo());
    EXPECT_GE(stateNotices, 1);

    // Closing the window closes the document and writes it back.
    EXPECT_TRUE(window->close());
    settle();
    EXPECT_TRUE(app.documentWindows().isEmpty());
    EXPECT_TRUE(app.delegate().documents().isEmpty());
    EXPECT_EQ(workingCopies(), QStringList());
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Renamed")});
}

TEST_F(DocumentWindowTest, WithoutADocumentTheStartWindowShows)
{
    const QString text = place(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    app.launch({text});
    settle();
    EXPECT_TRUE(app.documentWindows().isEmpty());
    ASSERT_NE(app.startWindow(), nullptr);
    EXPECT_EQ(app.startWindow()->windowTitle(), QStringLiteral("Quirewright"));
    EXPECT_TRUE(app.startWindow()->isVisible());
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("\"notes.txt\" could not be opened."));

    // A document opened later takes the start window's place.
    ASSERT_NE(app.delegate().newDocument(place(QStringLiteral("Fresh"))), nullptr);
    settle();
    EXPECT_EQ(app.documentWindows().size(), 1);
    EXPECT_EQ(app.startWindow(), nullptr);
    EXPECT_TRUE(app.delegate().applicationShouldTerminate());
    settle();
    EXPECT_TRUE(app.documentWindows().isEmpty()) << "Closed documents take their windows with them.";
}

// Ctrl+Z and Ctrl+Shift+Z in a text field of the window undo and redo the document's last step, as in
// paragraph text; the field keeps no history of its own. A cell editor of a list keeps its own.
TEST_F(DocumentWindowTest, UndoInATextFieldActsOnTheDocument)
{
    const QString package = makeDocument(app.delegate(), QStringLiteral("Fields"));
    app.launch({package});
    settle();
    ASSERT_EQ(app.documentWindows().size(), 1);
    DocumentWindow *window = app.documentWindows().constFirst();
    auto *field = new QLineEdit(window);
    field->insert(QStringLiteral("typed"));
    Section *section = firstSection(*window->document());
    const QString before = section->title();
    section->setTitle(QStringLiteral("Renamed"));
    settle();
    ASSERT_TRUE(window->undoManager().canUndo());

    pressZ(field, Qt::ControlModifier);
    settle();
    EXPECT_EQ(section->title(), before);
    EXPECT_EQ(field->text(), QStringLiteral("typed"));
    pressZ(field, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(section->title(), QStringLiteral("Renamed"));

    auto *list = new QListWidget(window);
    auto *cellEditor = new QLineEdit(list->viewport());
    cellEditor->insert(QStringLiteral("cell"));
    pressZ(cellEditor, Qt::ControlModifier);
    settle();
    EXPECT_EQ(cellEditor->text(), QString());
    EXPECT_EQ(section->title(), QStringLiteral("Renamed"));
}

TEST_F(DocumentWindowTest, AWindowWhoseDocumentCannotBeSavedStaysOpen)
{
    const QString package = makeDocument(app.delegate(), QStringLiteral("Blocked"));
    app.launch({package});
    settle();
    ASSERT_EQ(app.documentWindows().size(), 1);
    DocumentWindow *window = app.documentWindows().constFirst();
    firstSection(*window->document())->setTitle(QStringLiteral("Not lost"));
    blockStoreWrites(package);

    EXPECT_FALSE(window->close());
    settle();
    ASSERT_EQ(app.documentWindows().size(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_EQ(alerts.alerts().size(), 1u);

    unblockStoreWrites(package);
    EXPECT_TRUE(window->close());
    settle();
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Not lost")});
}

// The bar at the window's foot: its text, or nothing while there is none.
QString footBarText(const QMainWindow &window)
{
    const auto *bar = window.findChild<QStatusBar *>();
    const auto *mark = bar ? bar->findChild<QLabel *>() : nullptr;
    return mark && bar->isVisible() ? mark->text() : QString();
}

// Edits that cannot reach the working copy are told by a bar that stays, not by an alert that would take
// the keys typed meanwhile.
TEST_F(DocumentWindowTest, AWindowSaysWhileItsChangesAreNotProtectedAgainstACrash)
{
    const QString package = makeDocument(app.delegate(), QStringLiteral("Unprotected"));
    app.launch({package});
    settle();
    ASSERT_EQ(app.documentWindows().size(), 1);
    DocumentWindow *window = app.documentWindows().constFirst();
    PersistentDocument *persistent = window->document()->persistentDocument();
    EXPECT_EQ(footBarText(*window), QString());

    {
        const FileSizeLimit cannotWrite(0);
        firstSection(*window->document())->setTitle(QStringLiteral("Typed"));
        EXPECT_FALSE(persistent->flushToWorkingCopy().ok());
    }
    settle();
    const QString told = footBarText(*window);
    EXPECT_TRUE(told.startsWith(QStringLiteral("The changes since the last save are not protected against a crash. "
                                               "The changes could not be kept in the working copy in the folder \"%1\": ")
                                    .arg(base)))
        << text(told);
    EXPECT_EQ(alerts.alerts().size(), 0u);

    firstSection(*window->document())->setTitle(QStringLiteral("Typed on"));
    EXPECT_TRUE(persistent->flushToWorkingCopy().ok());
    settle();
    EXPECT_EQ(footBarText(*window), QString());
    EXPECT_TRUE(window->close());
    settle();
}

// Quitting leaves the windows undrawn while the documents close; a quit that a document refuses leaves its
// window as it was, drawing again, and the application running.
TEST_F(DocumentWindowTest, AQuitThatADocumentRefusesLeavesItsWindowDrawing)
{
    const QString package = makeDocument(app.delegate(), QStringLiteral("Kept"));
    app.launch({package});
    settle();
    ASSERT_EQ(app.documentWindows().size(), 1);
    DocumentWindow *window = app.documentWindows().constFirst();
    firstSection(*window->document())->setTitle(QStringLiteral("Not lost"));
    blockStoreWrites(package);

    app.quit();
    settle();
    ASSERT_EQ(app.documentWindows().size(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->updatesEnabled()) << "the window that stays is drawn again";
    EXPECT_EQ(alerts.alerts().size(), 1u);

    unblockStoreWrites(package);
    app.quit();
    settle();
    EXPECT_TRUE(app.documentWindows().isEmpty());
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Not lost")});
}

} // namespace
