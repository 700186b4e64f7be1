#pragma once

#include "OutlineCommandTestSupport.h"

#include "items/TextHolder.h"
#include "media/DragGesture.h"
#include "media/ItemHandle.h"
#include "media/MediaViews.h"
#include "model/Link.h"
#include "model/LinkTarget.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "platform/UndoManager.h"
#include "structure/PageViewRegistration.h"
#include "tables/TableViews.h"
#include "text/ParagraphItemHosting.h"
#include "text/ParagraphItemHostingController.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextEdit.h"
#include "text/TextScaling.h"
#include "window/ContentViewState.h"
#include "support/PictureBytes.h"
#include "window/WindowContentViewState.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThreadPool>

#include <map>

namespace undotest {

// Where the stored text of a paragraph has its placeholders, by the UUID each carries (the first one).
inline std::map<QUuid, qint64> storedPlaceholders(const qw::Paragraph &paragraph)
{
    std::map<QUuid, qint64> found;
    const qw::AttributedString text = paragraph.text().value_or(qw::AttributedString());
    for (const char *key : {qw::PlaceholderKey::paragraphItem, qw::PlaceholderKey::linkTarget, qw::PlaceholderKey::link})
        for (const qw::AttributedString::AttributeRun &run : text.runsOf(QLatin1String(key)))
            if (run.value && std::holds_alternative<QString>(*run.value))
                found.emplace(QUuid(std::get<QString>(*run.value)), run.range.location);
    return found;
}

// The window's page with its real paragraph, item and table views, as the program shows them; the
// paragraphs are open and the undo history starts empty.
class UndoHistoryFixture : public commandtest::OutlineCommandTest
{
protected:
    void SetUp() override
    {
        qw::registerPageViews();
        qw::registerMediaViews();
        qw::registerTableViews();
        OutlineCommandTest::SetUp();
        page = firstSection(*document)->firstChapter()->firstPage();
        ASSERT_NE(page, nullptr);
        first = page->firstParagraph();
        ASSERT_NE(first, nullptr);
        first->setParagraphSortNumber(1.0);
        first->setText(qw::AttributedString(QStringLiteral("Cells divide. Membranes hold.")));
        second = qw::test::insertParagraph(*context, page, 2.0);
        second->setText(qw::AttributedString(QStringLiteral("Second thoughts.")));
        for (const qw::Paragraph *paragraph : {first, second})
            qw::contentViewStateOf(document)->paragraphDisplayStates().insert(paragraph->uuid(), true);
        document->pageController()->navigate(page->id());
        settleViews();
        undoManager().removeAllActions();
    }

    qw::UndoManager &undoManager() const { return *document->undoManager(); }

    // Runs posted work and waits for the pictures being decoded, until the views are built and settled.
    static void settleViews()
    {
        for (int round = 0; round < 3; ++round) {
            settle();
            QThreadPool::globalInstance()->waitForDone();
        }
        settle();
    }

    qw::ParagraphTextEdit *textViewOf(const qw::Paragraph *paragraph) const
    {
        for (qw::ParagraphTextEdit *edit : window->findChildren<qw::ParagraphTextEdit *>())
            if (edit->controller() && edit->controller()->paragraph() == paragraph && edit->isVisibleTo(window))
                return edit;
        return nullptr;
    }

    // The paragraph's text view with the keyboard focus and the caret at `position` (clamped).
    qw::ParagraphTextEdit *focusText(const qw::Paragraph *paragraph, int position)
    {
        qw::ParagraphTextEdit *edit = textViewOf(paragraph);
        if (!edit)
            return nullptr;
        edit->setFocus();
        QTextCursor caret = edit->textCursor();
        caret.setPosition(std::clamp(position, 0, edit->document()->characterCount() - 1));
        edit->setTextCursor(caret);
        settle();
        return edit;
    }

    // A 90 x 60 picture: its proportions differ from a new figure's frame, so its view settles the frame.
    static QByteArray landscapePng() { return qw::test::pictureBytes(90, 60, Qt::darkCyan); }

    static void pasteInto(qw::ParagraphTextEdit *edit, QMimeData *data)
    {
        QGuiApplication::clipboard()->setMimeData(data);
        edit->paste();
        settleViews();
    }

    static void pasteImage(qw::ParagraphTextEdit *edit)
    {
        auto *data = new QMimeData;
        data->setData(QStringLiteral("image/png"), landscapePng());
        pasteInto(edit, data);
    }

    // Runs the Edit menu's Undo or Redo as the user chooses it; whether it ran.
    bool undo()
    {
        const bool ran = trigger(qw::commandIds::undo);
        settleViews();
        return ran;
    }
    bool redo()
    {
        const bool ran = trigger(qw::commandIds::redo);
        settleViews();
        return ran;
    }

    // The view that shows the item in the paragraph's text; null when it has none.
    QWidget *itemViewOf(const qw::Paragraph *paragraph, const qw::ParagraphItem *item) const
    {
        qw::ParagraphTextEdit *edit = textViewOf(paragraph);
        qw::ParagraphItemHostingController *host = edit ? edit->controller()->itemHosting().hostFor(item->id()) : nullptr;
        return host ? host->view() : nullptr;
    }

    // What the user drags to move an item: its move handle, or the whole view for a figure or a file reference.
    static qw::DragGesture *moveGestureOf(QWidget *itemView)
    {
        for (qw::ItemHandle *handle : itemView->findChildren<qw::ItemHandle *>())
            if (handle->mark() == qw::ItemHandle::Mark::move)
                return handle->gesture();
        return itemView->findChild<qw::DragGesture *>(QString(), Qt::FindDirectChildrenOnly);
    }

    // Drags the item's view by `translation` in `moves` pointer moves, each its own event; whether it could.
    bool dragItem(const qw::Paragraph *paragraph, const qw::ParagraphItem *item, QPointF translation, int moves = 4)
    {
        QWidget *view = itemViewOf(paragraph, item);
        qw::DragGesture *gesture = view ? moveGestureOf(view) : nullptr;
        if (!gesture)
            return false;
        const QPointF start(300, 300);
        gesture->press(start);
        for (int move = 1; move <= moves; ++move) {
            gesture->moveTo(start + translation * move / moves);
            settle();
        }
        gesture->release();
        settleViews();
        return true;
    }

    // Every item, anchor and link of the paragraph whose stored characterIndex is not where the stored text
    // has its placeholder, as "kind id: stored / in text" lines. One whose placeholder the user deleted
    // waits for its view to go (an anchor or link is then deleted, an item's placeholder comes back).
    static QStringList misplaced(const qw::Paragraph &paragraph)
    {
        const std::map<QUuid, qint64> placed = storedPlaceholders(paragraph);
        QStringList wrong;
        const auto check = [&](const QString &kind, const QUuid &id, qint64 stored) {
            const auto found = placed.find(id);
            if (found != placed.end() && found->second != stored)
                wrong.append(QStringLiteral("%1 %2: %3 / %4").arg(kind, id.toString()).arg(stored).arg(found->second));
        };
        for (const qw::ParagraphItem *item : qw::TextHolder(const_cast<qw::Paragraph *>(&paragraph)).paragraphItems())
            check(QStringLiteral("item"), item->id(), item->characterIndex());
        for (const qw::LinkTarget *anchor : paragraph.linkTargets())
            check(QStringLiteral("anchor"), anchor->id(), anchor->characterIndex());
        for (const qw::Link *link : paragraph.links())
            check(QStringLiteral("link"), link->id(), link->characterIndex());
        return wrong;
    }

    qw::Page *page = nullptr;
    qw::Paragraph *first = nullptr;
    qw::Paragraph *second = nullptr;
};

} // namespace undotest
