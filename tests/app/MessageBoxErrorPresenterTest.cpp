#include "app/MessageBoxErrorPresenter.h"

#include "support/MainQueueDrain.h"

#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

using qw::MessageBoxErrorPresenter;
using qw::test::drainMainQueue;

namespace {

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

    const qw::Error error = qw::customErrorWithDomain(qw::quirewrightErrorDomain, 5, QStringLiteral("The <b>file</b> is gone."));
    presenter.presentError(error);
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
    std::unique_ptr<MessageBoxErrorPresenter> presenter;
    presenter = std::make_unique<MessageBoxErrorPresenter>([&](QMessageBox &box) {
        events.push_back(QStringLiteral("show ") + box.text());
        if (box.text() == QStringLiteral("first")) {
            // As a modal run would: more alerts arrive and the event loop spins meanwhile.
            presenter->presentError(qw::Error{}, QStringLiteral("second"));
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
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    const auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    EXPECT_FALSE(box->isVisible());
}

} // namespace
