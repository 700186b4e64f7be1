#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace qw {

// Turns the signals that ask a process to end (SIGTERM, SIGINT, SIGHUP: the session ends, Ctrl+C in a
// terminal) into a call on the GUI thread, so the application ends its own way and every document is
// saved and written back first. One instance at a time; the signals' earlier handlers come back when it
// is destroyed.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(std::function<void()> onTermination, QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the signals could not be caught; the process then ends as it would without it.
    bool isActive() const { return notifier_ != nullptr; }

private:
    void deliver();

    std::function<void()> onTermination_;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace qw
