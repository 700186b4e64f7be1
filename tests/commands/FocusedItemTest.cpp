#include "UndoHistoryTestSupport.h"

#include "items/FigureImage.h"
#include "items/ItemArchive.h"
#include "media/FigureView.h"
#include "media/ItemView.h"
#include "model/DataTable.h"
#include "model/Figure.h"
#include "model/ItemResourceFile.h"
#include "model/PDFObject.h"
#include "support/PictureBytes.h"
#include "tables/TableGridView.h"
#include "tables/TableItemView.h"

#include <QAbstractAnimation>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

using namespace qw;
using commandtest::text;
using undotest::UndoHistoryFixture;

namespace {

// An item view in a paragraph's text that the user clicked, as the window shows it: the Paragraph menu's
// deletion entries, Copy, Delete and Paste reach the item through its view.
class FocusedItemTest : public UndoHistoryFixture
{
protected:
    ParagraphItem *attach(ParagraphItemKind kind)
    {
        const TextHolder holder(first);
        ParagraphItem *item = nullptr;
        switch (kind) {
        case ParagraphItemKind::figure:
            item = holder.attachFigure(nullptr, 6);
            break;
        case ParagraphItemKind::table:
            item = holder.attachTable(nullptr, 6);
            break;
        case ParagraphItemKind::pdfObject: {
            PDFObject *pdf = holder.createPDFObject();
            holder.attachPDFObject(pdf, 6);
            item = pdf;
            break;
        }
        default:
            break;
        }
        settleViews();
        undoManager().removeAllActions();
        return item;
    }

    // A figure showing a picture of `width` x `height` pixels in one colour.
    Figure *figureShowing(int width, int height, Qt::GlobalColor colour)
    {
        auto *figure = static_cast<Figure *>(attach(ParagraphItemKind::figure));
        if (!figure || !FigureImage::storeImageData(figure, test::pictureBytes(width, height, colour), QStringLiteral("shown")).ok())
            return nullptr;
        settleViews();
        undoManager().removeAllActions();
        return figure;
    }

    // What a click on the item gives the keyboard focus: a media item's content, a table's grid.
    QWidget *clickTarget(const ParagraphItem *item) const
    {
        QWidget *view = itemViewOf(first, item);
        if (auto *media = qobject_cast<ItemView *>(view))
            return media->content();
        if (auto *table = qobject_cast<TableItemView *>(view))
            return table->grid();
        return nullptr;
    }

    QWidget *click(const ParagraphItem *item)
    {
        QWidget *target = clickTarget(item);
        if (!target)
            return nullptr;
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 5));
        settle();
        return target->hasFocus() ? target : nullptr;
    }

    QMenu *paragraphMenu() const
    {
        for (QAction *entry : window->menuBar()->actions())
            if (entry->menu() && entry->text().remove(QLatin1Char('&')) == QStringLiteral("Paragraph"))
                return entry->menu();
        return nullptr;
    }

    // Waits until the page has slid into place: until then the slide repaints the whole page anyway.
    bool pageStandsStill() const
    {
        return QTest::qWaitFor([&] { return window->findChild<QAbstractAnimation *>() == nullptr; });
    }

    // The colour the screen shows at the middle of `widget`, read from the window as it was last painted;
    // invalid while the widget stands outside the window (the page still sliding into place).
    QColor shownColourAt(QWidget *widget) const
    {
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
        const QPoint middle = widget->mapTo(window, widget->rect().center());
        return shown.rect().contains(middle) ? shown.pixelColor(middle) : QColor();
    }
};

// The deletion entry of the clicked item's kind stays enabled while the menu bar or the Paragraph menu has
// the keyboard (they take it for as long as they are worked), and choosing it there deletes the item; Undo
// brings it back. A click elsewhere ends the item's focus.
TEST_F(FocusedItemTest, TheParagraphMenuDeletesTheClickedItemOfEachKind)
{
    const struct
    {
        ParagraphItemKind kind;
        QString command;
        QString stepName;
    } cases[] = {{ParagraphItemKind::figure, commandIds::deleteFigure, QStringLiteral("Delete Figure")},
                 {ParagraphItemKind::pdfObject, commandIds::deletePDF, QStringLiteral("Delete PDF")},
                 {ParagraphItemKind::table, commandIds::deleteTable, QStringLiteral("Delete Table")}};
    QMenu *menu = paragraphMenu();
    ASSERT_NE(menu, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stepName.toStdString());
        ParagraphItem *item = attach(c.kind);
        ASSERT_NE(item, nullptr);
        QWidget *clicked = click(item);
        ASSERT_NE(clicked, nullptr) << "the click gave the item no focus";

        // Alt alone gives the menu bar the keyboard, to open a menu from its key.
        QTest::keyClick(clicked, Qt::Key_Alt);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), window->menuBar());
        EXPECT_TRUE(action(c.command)->isEnabled()) << "disabled once the menu bar took the keyboard";
        QTest::keyClick(window->menuBar(), Qt::Key_Escape);
        settle();
        ASSERT_TRUE(clicked->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == clicked);

        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        settle();
        ASSERT_TRUE(menu->isVisible());
        for (const auto &other : cases)
            EXPECT_EQ(action(other.command)->isEnabled(), other.command == c.command) << text(other.command);
        action(c.command)->trigger();
        menu->close();
        settleViews();
        EXPECT_TRUE(item->isDeleted());
        EXPECT_EQ(undoManager().undoActionName(), c.stepName);

        ASSERT_TRUE(undo());
        EXPECT_FALSE(item->isDeleted());
        EXPECT_NE(itemViewOf(first, item), nullptr);
        focusText(first, 0);
        EXPECT_FALSE(action(c.command)->isEnabled()) << "still enabled with the text in focus";
        ASSERT_TRUE(item->context()->deleteObject(item).ok());
        settleViews();
    }
}

// A clicked figure or PDF item holds the keys: what it does not use (letters, Return, and Ctrl+V where the
// Edit menu's Paste is off) changes nothing in the text around it, whose caret stays where it was. The
// commands follow the same focus: Cut is off, Paste is on only where the item takes a paste.
TEST_F(FocusedItemTest, KeysTheClickedItemDoesNotUseChangeNothingInTheText)
{
    for (ParagraphItemKind kind : {ParagraphItemKind::figure, ParagraphItemKind::pdfObject}) {
        SCOPED_TRACE(ItemArchive::typeIdentifier(kind).toStdString());
        ParagraphItem *item = attach(kind);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(focusText(first, 0), nullptr);
        document->commitEditing();
        const QString before = first->text()->string();
        QWidget *content = click(item);
        ASSERT_NE(content, nullptr);
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted words"));
        EXPECT_FALSE(isEnabled(commandIds::cut));
        const bool pasteTaken = kind == ParagraphItemKind::figure;
        EXPECT_EQ(isEnabled(commandIds::paste), pasteTaken);

        QTest::keyClicks(content, QStringLiteral("typed"));
        QTest::keyClick(content, Qt::Key_Return);
        if (!pasteTaken)
            QTest::keyClick(content, Qt::Key_V, Qt::ControlModifier);
        settleViews();
        document->commitEditing();
        EXPECT_EQ(first->text()->string(), before) << "a key the item left unused went into the text";
        EXPECT_TRUE(content->hasFocus());
        ASSERT_TRUE(item->context()->deleteObject(item).ok());
        settleViews();
    }
}

// Deleting the clicked item from the Paragraph menu worked from the keyboard (Alt+P, then Return on its first
// enabled entry) gives the keys to the text that held it, at the item's place: what is typed next is stored
// there.
TEST_F(FocusedItemTest, AfterDeletingTheClickedItemTheTextTakesTheKeysAtItsPlace)
{
    const struct
    {
        ParagraphItemKind kind;
        QString command;
    } cases[] = {{ParagraphItemKind::figure, commandIds::deleteFigure},
                 {ParagraphItemKind::pdfObject, commandIds::deletePDF},
                 {ParagraphItemKind::table, commandIds::deleteTable}};
    for (const auto &c : cases) {
        SCOPED_TRACE(text(c.command));
        ParagraphItem *item = attach(c.kind);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(focusText(first, 1000), nullptr) << "the caret stands away from the item, at the text's end";
        QWidget *clicked = click(item);
        ASSERT_NE(clicked, nullptr);
        // Alt, as Alt+P does, gives the menu bar the keys while it is worked.
        QTest::keyClick(clicked, Qt::Key_Alt);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), window->menuBar());
        ASSERT_TRUE(trigger(c.command));
        settleViews();
        ASSERT_TRUE(item->isDeleted());

        ParagraphTextEdit *edit = textViewOf(first);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), edit) << "the keys were left on nothing";
        EXPECT_EQ(edit->textCursor().position(), 6);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Z"));
        settleViews();
        document->commitEditing();
        EXPECT_EQ(first->text()->string(), QStringLiteral("Cells Zdivide. Membranes hold."));
        ASSERT_TRUE(undo());
        document->commitEditing();
        ASSERT_EQ(first->text()->string(), QStringLiteral("Cells divide. Membranes hold."));
    }
}

// What the clipboard holds: each format with its data.
QMap<QString, QByteArray> clipboardContents()
{
    QMap<QString, QByteArray> contents;
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
        for (const QString &format : data->formats())
            contents.insert(format, data->data(format));
    return contents;
}

// Ctrl+C on a clicked figure or PDF item puts the item's archive on the clipboard, under its kind's type
// alone, whatever the clipboard held before; on a clicked table, the table. The Edit menu's Copy is enabled
// there and copies the same, and its Paste is enabled where the item takes a paste: a figure takes an image
// from it as from Ctrl+V.
TEST_F(FocusedItemTest, CopyPutsTheClickedItemOnTheClipboardFromItsKeyAndTheEditMenu)
{
    for (ParagraphItemKind kind : {ParagraphItemKind::figure, ParagraphItemKind::pdfObject, ParagraphItemKind::table}) {
        const QString type = ItemArchive::typeIdentifier(kind);
        SCOPED_TRACE(type.toStdString());
        QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
        ParagraphItem *item = attach(kind);
        ASSERT_NE(item, nullptr);
        QWidget *content = click(item);
        ASSERT_NE(content, nullptr);

        QTest::keyClick(content, Qt::Key_C, Qt::ControlModifier);
        settle();
        const QMap<QString, QByteArray> copiedByKey = clipboardContents();
        if (kind != ParagraphItemKind::table) {
            EXPECT_EQ(copiedByKey.keys(), QStringList{type});
        }
        EXPECT_FALSE(copiedByKey.value(type).isEmpty());

        QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
        EXPECT_TRUE(isEnabled(commandIds::copy));
        EXPECT_TRUE(trigger(commandIds::copy));
        EXPECT_EQ(clipboardContents(), copiedByKey) << "Edit > Copy copied other data than Ctrl+C";
        EXPECT_EQ(isEnabled(commandIds::paste), kind != ParagraphItemKind::pdfObject);
        if (kind == ParagraphItemKind::figure) {
            auto *image = new QMimeData;
            image->setData(QStringLiteral("image/png"), test::pictureBytes(60, 120, Qt::darkMagenta));
            QGuiApplication::clipboard()->setMimeData(image);
            EXPECT_TRUE(trigger(commandIds::paste));
            settleViews();
            EXPECT_FALSE(ItemResourceFile::fileName(static_cast<Figure *>(item)).isEmpty());
            EXPECT_EQ(undoManager().undoActionName(), QStringLiteral("New Figure Image"));
        }
        EXPECT_FALSE(item->isDeleted());
        ASSERT_TRUE(item->context()->deleteObject(item).ok());
        settleViews();
    }
}

// Delete on a clicked figure's picture shows the placeholder at once, in the store and on the screen; Undo
// shows the picture again at once, and Redo takes it away again.
TEST_F(FocusedItemTest, DeletingTheImageShowsThePlaceholderAtOnce)
{
    Figure *figure = figureShowing(90, 60, Qt::darkCyan);
    ASSERT_NE(figure, nullptr);
    auto *view = qobject_cast<FigureView *>(itemViewOf(first, figure));
    ASSERT_NE(view, nullptr);
    QWidget *content = click(figure);
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(pageStandsStill());
    const QColor picture = QColor(Qt::darkCyan);
    ASSERT_EQ(shownColourAt(content), picture);

    QTest::keyClick(content, Qt::Key_Delete);
    settleViews();
    EXPECT_TRUE(ItemResourceFile::fileName(figure).isEmpty());
    EXPECT_EQ(undoManager().undoActionName(), QStringLiteral("Delete Image"));
    EXPECT_NE(shownColourAt(content), picture) << "the page still shows the deleted image";

    ASSERT_TRUE(undo());
    EXPECT_FALSE(ItemResourceFile::fileName(figure).isEmpty());
    EXPECT_EQ(shownColourAt(content), picture);
    ASSERT_TRUE(redo());
    EXPECT_NE(shownColourAt(content), picture);
}

// Pasting a picture over a figure's picture is one step "New Figure Image": the frame takes the new
// picture's proportions with it, and Undo and Redo put back picture and frame together, on the screen too.
TEST_F(FocusedItemTest, ReplacingTheImageIsOneNamedStepWithItsFrame)
{
    Figure *figure = figureShowing(90, 60, Qt::darkCyan);
    ASSERT_NE(figure, nullptr);
    auto *view = qobject_cast<FigureView *>(itemViewOf(first, figure));
    ASSERT_NE(view, nullptr);
    QWidget *content = click(figure);
    ASSERT_NE(content, nullptr);
    const QString landscapeFile = ItemResourceFile::fileName(figure);
    const QSizeF landscapeFrame = figure->size();
    const QSizeF landscapeShown = view->viewState()->objectSize();

    auto *portrait = new QMimeData;
    portrait->setData(QStringLiteral("image/png"), test::pictureBytes(60, 120, Qt::darkMagenta));
    QGuiApplication::clipboard()->setMimeData(portrait);
    QTest::keyClick(content, Qt::Key_V, Qt::ControlModifier);
    settleViews();
    const QString portraitFile = ItemResourceFile::fileName(figure);
    const QSizeF portraitFrame = figure->size();
    const QSizeF portraitShown = view->viewState()->objectSize();
    ASSERT_NE(portraitFile, landscapeFile);
    EXPECT_NEAR(portraitFrame.height(), portraitFrame.width() * 2.0, 1.0) << "the frame took the new proportions";
    EXPECT_EQ(undoManager().undoActionName(), QStringLiteral("New Figure Image"));

    ASSERT_TRUE(undo());
    EXPECT_FALSE(undoManager().canUndo()) << "the replacement left a second step";
    EXPECT_EQ(ItemResourceFile::fileName(figure), landscapeFile);
    EXPECT_EQ(figure->size(), landscapeFrame);
    EXPECT_EQ(view->viewState()->objectSize(), landscapeShown);
    EXPECT_EQ(undoManager().redoActionName(), QStringLiteral("New Figure Image"));

    ASSERT_TRUE(redo());
    EXPECT_EQ(ItemResourceFile::fileName(figure), portraitFile);
    EXPECT_EQ(figure->size(), portraitFrame);
    EXPECT_EQ(view->viewState()->objectSize(), portraitShown);
    EXPECT_FALSE(undoManager().canRedo());
}

} // namespace
