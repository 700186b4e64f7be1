#pragma once

#include "platform/Alert.h"
#include "platform/ErrorPresenter.h"

#include <QObject>

#include <deque>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace qw {

// Presents errors as modal message boxes. Each call queues its alert on the GUI thread and returns at
// once; the alerts are shown one after another, the next only after the previous one is dismissed.
class MessageBoxErrorPresenter : public QObject, public ErrorPresenter
{
    Q_OBJECT

public:
    // Shows a built box and returns once it is dismissed; the default runs it modally (exec).
    using Runner = std::function<void(QMessageBox &)>;

    explicit MessageBoxErrorPresenter(QObject *parent = nullptr);
    // `runner` replaces the modal run, so tests can see the box without blocking.
    explicit MessageBoxErrorPresenter(Runner runner, QObject *parent = nullptr);
    ~MessageBoxErrorPresenter() override;

    void presentError(const Error &error, const std::optional<QString> &message = std::nullopt) override;
    void presentAlert(const Alert &alert) override;
    // Runs the question's box at once, through the runner, and gives whether its go-on button was chosen.
    bool confirmAlert(const Alert &alert, const QString &goOnLabel) override;
    // Runs the question's box at once, through the runner: a button for each choice, the first the default,
    // and Cancel (also Escape).
    std::optional<int> chooseInAlert(const Alert &alert, const QStringList &choices) override;

    // The message box that shows `alert`, not yet shown: critical or informational icon, the two texts
    // and the single default button.
    static std::unique_ptr<QMessageBox> makeMessageBox(const Alert &alert, QWidget *parent = nullptr);

private:
    void showQueuedAlerts();

    Runner runner_;
    std::deque<Alert> queued_;
    bool showing_ = false;
};

} // namespace qw
