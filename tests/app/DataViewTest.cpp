/*
 * Exercises a small dialog at two levels: the container that holds its labels, typed string and
 * two actions, and the window that DataView::open builds over it. An answer arrives in two stages.
 * The answered signal comes at once and the window is already hidden by then, while the accept or
 * reject action waits until the main queue runs. The tests therefore call drainMainQueue before
 * judging what an action did, and some look before draining to prove that it has not run yet.
 */
#include "app/DataContainer.h"
#include "app/DataView.h"

#include "support/MainQueueDrain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using qw::DataContainer;
using qw::DataView;
using qw::test::drainMainQueue;

namespace {

TEST(DataContainer, StartsWithTheDialogDefaults)
{
    const DataContainer container;
    EXPECT_EQ(container.stringValue1Label, QString());
    EXPECT_EQ(container.stringValue1Default, QString());
    EXPECT_TRUE(container.showStringValue1);
    EXPECT_EQ(container.minViewWidth, 300);
    EXPECT_EQ(container.minViewHeight, 100);
    EXPECT_EQ(container.acceptInputLabel, QStringLiteral("OK"));
    EXPECT_EQ(container.rejectInputLabel, QStringLiteral("Cancel"));
    EXPECT_FALSE(container.acceptInputBlock);
    EXPECT_FALSE(container.rejectInputBlock);
    EXPECT_EQ(container.stringValue1(), QString());
}

TEST(DataContainer, TheFirstRowEndsInAColonOnlyBeforeATextField)
{
    DataContainer container;
    // The separator is added even to an empty label, so a default container gives " : " and not an
    // empty string.
    EXPECT_EQ(container.firstRowText(), QStringLiteral(" : "));
    container.stringValue1Label = QStringLiteral("Anchor Name");
    EXPECT_EQ(container.firstRowText(), QStringLiteral("Anchor Name : "));
    container.showStringValue1 = false;
    EXPECT_EQ(container.firstRowText(), QStringLiteral("Anchor Name"));
}

TEST(DataContainer, AnAnswerRunsOnlyItsOwnActionOnceBackInTheEventLoop)
{
    DataContainer container;
    // Both the signal handler and the actions append to this one list, so a comparison checks
    // their order as well as their presence.
    std::vector<QString> events;
    QObject::connect(&container, &DataContainer::answered, [&](DataContainer::Answer answer) {
        events.push_back(answer == DataContainer::Answer::Accept ? QStringLiteral("closed on accept")
                                                                 : QStringLiteral("closed on reject"));
    });
    // The string is read when the action runs, not when it is assigned. That is why "intro", set
    // afterwards, still shows up in "accepted intro".
    container.acceptInputBlock = [&] { events.push_back(QStringLiteral("accepted ") + container.stringValue1()); };
    container.rejectInputBlock = [&] { events.push_back(QStringLiteral("rejected")); };

    container.setStringValue1(QStringLiteral("intro"));
    container.answer(DataContainer::Answer::Accept);
    // Looked at before the queue is drained: only the signal has been delivered, which proves that
    // the action is deferred and not called from inside answer().
    EXPECT_EQ(events, std::vector<QString>{QStringLiteral("closed on accept")});
    drainMainQueue();
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("closed on accept"), QStringLiteral("accepted intro")}));

    events.clear();
    container.answer(DataContainer::Answer::Reject);
    drainMainQueue();
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("closed on reject"), QStringLiteral("rejected")}));

    // Without an action the answer only closes.
    events.clear();
    container.rejectInputBlock = nullptr;
    container.answer(DataContainer::Answer::Reject);
    drainMainQueue();
    EXPECT_EQ(events, std::vector<QString>{QStringLiteral("closed on reject")});
}

// Opens the dialog that most window tests share. The accept action keeps references to both
// arguments, so the caller's variables must outlive any queued action. No reject action is set,
// which the reject test relies on.
std::unique_ptr<DataView> openAnchorDialog(int &accepted, QString &acceptedText)
{
    auto *container = new DataContainer;
    container->stringValue1Label = QStringLiteral("Anchor Name");
    container->stringValue1Default = QStringLiteral("name");
    container->acceptInputLabel = QStringLiteral("Insert Anchor");
    std::unique_ptr<DataView> view = DataView::open(container);
    // Set only after the window is open, and it still runs, so the view must look the action up
    // when the user answers and not copy it while opening. The container is captured as a pointer,
    // so it has to be alive when the queue is drained.
    container->acceptInputBlock = [&accepted, &acceptedText, container] {
        ++accepted;
        acceptedText = container->stringValue1();
    };
    return view;
}

TEST(DataView, ShowsALabelledTextFieldAndTheTwoButtons)
{
    int accepted = 0;
    QString acceptedText;
    const std::unique_ptr<DataView> view = openAnchorDialog(accepted, acceptedText);

    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isModal());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Data Request"));
    EXPECT_FALSE(view->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(view->label()->text(), QStringLiteral("Anchor Name : "));
    EXPECT_TRUE(view->label()->font().bold());
    ASSERT_NE(view->textField(), nullptr);
    EXPECT_EQ(view->textField()->placeholderText(), QStringLiteral("name"));
    EXPECT_EQ(view->acceptButton()->text(), QStringLiteral("Insert Anchor"));
    EXPECT_TRUE(view->acceptButton()->isDefault());
    EXPECT_EQ(view->rejectButton()->text(), QStringLiteral("Cancel"));
    // Never smaller than the container's minimum content size, though asked for 200 by 100.
    EXPECT_GE(view->width(), 300);
    EXPECT_GE(view->height(), 100);
    // 250 by 80 is below the minimum, so the width stays at 300 or more. 900 by 600 is above it in
    // both directions and is taken exactly.
    view->resize(250, 80);
    EXPECT_GE(view->width(), 300);
    view->resize(900, 600);
    EXPECT_EQ(view->size(), QSize(900, 600));
}

TEST(DataView, AQuestionShowsOnlyItsText)
{
    auto *container = new DataContainer;
    container->stringValue1Label = QStringLiteral("Copy the file into the document or link to it?");
    container->showStringValue1 = false;
    container->acceptInputLabel = QStringLiteral("Copy into Document");
    container->rejectInputLabel = QStringLiteral("Link to External File");
    const std::unique_ptr<DataView> view = DataView::open(container);
    EXPECT_EQ(view->label()->text(), QStringLiteral("Copy the file into the document or link to it?"));
    // Without a string to ask for, the field is not built at all, as the search through the child
    // widgets confirms. Code that calls textField() must expect null for a question.
    EXPECT_EQ(view->textField(), nullptr);
    EXPECT_TRUE(view->findChildren<QLineEdit *>().isEmpty());
    EXPECT_EQ(view->rejectButton()->text(), QStringLiteral("Link to External File"));
    // A question longer than the minimum width widens the window rather than being cut.
    EXPECT_GE(view->label()->width(), view->label()->sizeHint().width());
}

TEST(DataView, TheTextFieldAndTheContainerFollowEachOther)
{
    int accepted = 0;
    QString acceptedText;
    const std::unique_ptr<DataView> view = openAnchorDialog(accepted, acceptedText);
    // Neither direction needs a drained queue: the other side has the new text by the time the
    // setter returns.
    view->textField()->setText(QStringLiteral("chapter-two"));
    EXPECT_EQ(view->container()->stringValue1(), QStringLiteral("chapter-two"));
    view->container()->setStringValue1(QStringLiteral("intro"));
    EXPECT_EQ(view->textField()->text(), QStringLiteral("intro"));
}

TEST(DataView, ReturnAcceptsClosesTheWindowAndThenRunsTheAction)
{
    int accepted = 0;
    QString acceptedText;
    const std::unique_ptr<DataView> view = openAnchorDialog(accepted, acceptedText);
    view->textField()->setText(QStringLiteral("intro"));

    // The key goes to the window itself and not to the text field, so Return has to work wherever
    // the focus is. sendEvent delivers synchronously, so the window is hidden on the next line
    // while the count is still 0; it becomes 1 only after draining.
    QKeyEvent returnKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &returnKey);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(accepted, 0);
    drainMainQueue();
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(acceptedText, QStringLiteral("intro"));
}

TEST(DataView, TheRejectButtonWithoutAnActionJustCloses)
{
    int accepted = 0;
    QString acceptedText;
    const std::unique_ptr<DataView> view = openAnchorDialog(accepted, acceptedText);
    view->rejectButton()->click();
    drainMainQueue();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(accepted, 0);
}

TEST(DataView, EscapeAnswersNothingAndClosingOtherwiseRunsNoAction)
{
    int accepted = 0;
    QString acceptedText;
    const std::unique_ptr<DataView> view = openAnchorDialog(accepted, acceptedText);
    int rejected = 0;
    view->container()->rejectInputBlock = [&] { ++rejected; };

    // A stock QDialog treats Escape as a rejection. This window has to swallow the key and stay
    // open.
    QKeyEvent escapeKey(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &escapeKey);
    EXPECT_TRUE(view->isVisible());

    // A plain close() is not an answer, so even with both actions set and the queue drained,
    // neither counter moves.
    view->close();
    drainMainQueue();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(rejected, 0);
}

} // namespace
