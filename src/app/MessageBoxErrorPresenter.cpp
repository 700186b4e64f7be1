/*
 * Shows alerts in QMessageBox windows along two paths. Errors and plain alerts are posted to the
 * main queue, appended to one list and run by a single loop, first in, first out. Questions skip
 * that list: they run their box inside the call and return the answer, so one may come up over a
 * queued alert. Both paths build the box with makeMessageBox and depend on a runner that returns
 * only once the box is dismissed.
 */
#include "app/MessageBoxErrorPresenter.h"

#include "platform/MainQueue.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>

namespace qw {

MessageBoxErrorPresenter::MessageBoxErrorPresenter(QObject *parent)
    : MessageBoxErrorPresenter([](QMessageBox &box) { box.exec(); }, parent)
{
}

MessageBoxErrorPresenter::MessageBoxErrorPresenter(Runner runner, QObject *parent)
    : QObject(parent), runner_(std::move(runner))
{
}

MessageBoxErrorPresenter::~MessageBoxErrorPresenter() = default;

void MessageBoxErrorPresenter::presentError(const Error &error, const std::optional<QString> &message)
{
    presentAlert(alertPresentingError(error, message));
}

void MessageBoxErrorPresenter::presentAlert(const Alert &alert)
{
    // Captured by value, as the caller's alert may be gone when the posted call runs.
    postToMain(this, [this, alert] {
        queued_.push_back(alert);
        showQueuedAlerts();
    });
}

bool MessageBoxErrorPresenter::confirmAlert(const Alert &alert, const QString &goOnLabel)
{
    const std::unique_ptr<QMessageBox> box = makeMessageBox(alert);
    // Replaces the OK button that makeMessageBox set. With Cancel as the default, pressing Return
    // declines.
    box->setStandardButtons(QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Cancel);
    const QAbstractButton *goOn = box->addButton(goOnLabel, QMessageBox::AcceptRole);
    // A copy, because the presenter may be destroyed while the box is up; after the run only
    // locals are read.
    const Runner runner = runner_;
    runner(*box);
    return box->clickedButton() == goOn;
}

std::optional<int> MessageBoxErrorPresenter::chooseInAlert(const Alert &alert, const QStringList &choices)
{
    const std::unique_ptr<QMessageBox> box = makeMessageBox(alert);
    box->setStandardButtons(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    // Kept in the order of `choices`, so that a button's index is the answer.
    QList<const QAbstractButton *> buttons;
    for (const QString &choice : choices) {
        QPushButton *button = box->addButton(choice, QMessageBox::AcceptRole);
        if (buttons.isEmpty())
            box->setDefaultButton(button);
        buttons.append(button);
    }
    const Runner runner = runner_;
    runner(*box);
    // Cancel, or no click at all, is not in the list and gives -1, hence no value; the second of
    // three choices gives 1.
    const qsizetype chosen = buttons.indexOf(box->clickedButton());
    return chosen < 0 ? std::nullopt : std::optional<int>(int(chosen));
}

void MessageBoxErrorPresenter::showQueuedAlerts()
{
    // A modal box spins an event loop, in which later alerts arrive; they wait for this loop here.
    if (showing_)
        return;
    showing_ = true;
    const QPointer<MessageBoxErrorPresenter> self(this);
    const Runner runner = runner_; // the presenter may be destroyed while a box is up
    // `self` is tested first: once the presenter is gone, `queued_` must not be read.
    while (self && !queued_.empty()) {
        // Taken out before the box runs, since alerts arriving meanwhile are appended to the same
        // list.
        const Alert alert = queued_.front();
        queued_.pop_front();
        const std::unique_ptr<QMessageBox> box = makeMessageBox(alert);
        runner(*box);
    }
    if (self)
        showing_ = false;
}

std::unique_ptr<QMessageBox> MessageBoxErrorPresenter::makeMessageBox(const Alert &alert, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(alert.style == Alert::Style::Critical ? QMessageBox::Critical : QMessageBox::Information);
    // Descriptions may quote file names or document text: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(alert.messageText);
    box->setInformativeText(alert.informativeText);
    // QMessageBox gives the informative text its own label, which does not follow setTextFormat.
    if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box->setStandardButtons(QMessageBox::Ok);
    return box;
}

} // namespace qw

#include "moc_MessageBoxErrorPresenter.cpp"
