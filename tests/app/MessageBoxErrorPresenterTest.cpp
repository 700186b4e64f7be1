/*
 * Checks the message boxes for errors and questions without showing any. The presenter is given a
 * function that receives each finished box in place of a modal run, and the tests read or click
 * the box inside it. Errors are only queued and reach that function when the main queue is
 * drained, whereas a question calls it at once and returns the answer.
 */
#include "app/MessageBoxErrorPresenter.h"

#include "support/MainQueueDrain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <optional>

using qw::MessageBoxErrorPresenter;
using qw::test::drainMainQueue;

namespace {

// Values copied out of a box during the callback, so that the checks after the drain do not depend
// on the box still existing.
struct ShownBox
{
    QMessageBox::Icon icon;
    QString text;
    QString informativeText;
    QMessageBox::StandardButtons buttons;
};

TEST(MessageBoxErrorPresenter, QueuesACriticalBoxWithTheAlertTexts)
{
    std::vector<ShownBox> shown;
    MessageBoxErrorPresenter presenter([&](QMessageBox &box) {
        shown.push_back({box.icon(), box.text(), box.informativeText(), box.standardButtons()});
    });

    // The tags are there to show that the description reaches the box unchanged, neither stripped
    // nor escaped.
    const qw::Error error = qw::customErrorWithDomain(qw::quirewrightErrorDomain, 5, QStringLiteral("The <b>file</b> is gone."));
    presenter.presentError(error);
    // A message of its own replaces the general first line that the call above falls back on.
    presenter.presentError(error, QStringLiteral("Could not open the document."));
    EXPECT_TRUE(shown.empty()); // presenting only schedules

    drainMainQueue();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shown[0].text, QStringLiteral("An Error Occurred."));
    EXPECT_EQ(shown[0].informativeText, QStringLiteral("The <b>file</b> is gone."));
    EXPECT_EQ(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(shown[1].text, QStringLiteral("Could not open the document."));
}

TEST(MessageBoxErrorPresenter, AlertsPresentedWhileOneIsShownWaitForIt)
{
    std::vector<QString> events;
    // Declared before it is made, because the callback captures it by reference and presents
    // through it; it is set by the time the first box is shown.
    std::unique_ptr<MessageBoxErrorPresenter> presenter;
    presenter = std::make_unique<MessageBoxErrorPresenter>([&](QMessageBox &box) {
        events.push_back(QStringLiteral("show ") + box.text());
        if (box.text() == QStringLiteral("first")) {
            // As a modal run would: more alerts arrive and the event loop spins meanwhile.
            presenter->presentError(qw::Error{}, QStringLiteral("second"));
            // Gives the second alert its chance to appear too early. Were it not held back, its
            // show would be recorded before the first one's dismiss.
            drainMainQueue();
        }
        events.push_back(QStringLiteral("dismiss ") + box.text());
    });

    presenter->presentError(qw::Error{}, QStringLiteral("first"));
    drainMainQueue();
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("show first"), QStringLiteral("dismiss first"),
                                            QStringLiteral("show second"), QStringLiteral("dismiss second")}));
}

TEST(MessageBoxErrorPresenter, BoxesShowTextsAsPlainTextWithTheStyleIcon)
{
    const auto box = MessageBoxErrorPresenter::makeMessageBox(
        {qw::Alert::Style::Informational, QStringLiteral("Several error occurred."), QStringLiteral("Errors:\n")});
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    // Qt's default format guesses whether a text is rich, so file names or descriptions with tags
    // could be rendered as markup.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // QMessageBox has no accessor for this label, so it is found by the object name Qt gives it;
    // the assertion below fails if that name changes.
    const auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    EXPECT_FALSE(box->isVisible());
}

} // namespace

// A question with several ways on: a button for each, the first the default, and Cancel (also Escape);
// the index of the button clicked, none for Cancel or a box closed without a click.
TEST(MessageBoxErrorPresenter, AChoiceOffersEachWayOnWithTheFirstAsDefaultAndCancel)
{
    const QStringList choices{QStringLiteral("Keep as New Document"), QStringLiteral("Write Over")};
    struct Click
    {
        const char *button;
        std::optional<int> answer;
    };
    // The empty name matches no button, so the box ends without a click. Index 0 is a real answer
    // and must stay distinct from none.
    const Click clicks[] = {{"Keep as New Document", 0}, {"Write Over", 1}, {"Cancel", std::nullopt}, {"", std::nullopt}};
    for (const Click &click : clicks) {
        SCOPED_TRACE(click.button);
        QStringList buttonTexts;
        QString defaultText;
        QString escapeText;
        MessageBoxErrorPresenter presenter([&](QMessageBox &box) {
            for (QAbstractButton *button : box.buttons())
                buttonTexts.append(button->text());
            defaultText = box.defaultButton() ? box.defaultButton()->text() : QString();
            escapeText = box.escapeButton() ? box.escapeButton()->text() : QString();
            // The click stands for the user's and comes after the buttons and defaults have been
            // noted.
            for (QAbstractButton *button : box.buttons()) {
                if (button->text() == QLatin1String(click.button))
                    button->click();
            }
        });
        const qw::Alert question{qw::Alert::Style::Critical, QStringLiteral("Replaced?"), {}};
        const std::optional<int> chosen = presenter.chooseInAlert(question, choices);
        EXPECT_EQ(chosen, click.answer);
        // A box lists its buttons in an order of its own, so both sides are compared in
        // alphabetical order.
        buttonTexts.sort();
        EXPECT_EQ(buttonTexts,
                  (QStringList{QStringLiteral("Cancel"), QStringLiteral("Keep as New Document"), QStringLiteral("Write Over")}));
        EXPECT_EQ(defaultText, choices[0]);
        EXPECT_EQ(escapeText, QStringLiteral("Cancel"));
    }
}
