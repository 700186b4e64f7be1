/*
 * Carries a termination signal out of the handler through a socket pair: writeSignal puts one byte
 * in at index 0, the notifier on index 1 then runs deliver, which reads it and calls the callback.
 * Sockets and former actions are file-wide because a signal handler gets no object pointer.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace qw {

namespace {

constexpr std::array kSignals = {SIGTERM, SIGINT, SIGHUP};

// The handler may only write to a socket (async-signal-safe); the GUI thread reads the other end.
int signalSockets[2] = {-1, -1};
std::array<struct sigaction, kSignals.size()> previousActions;

void writeSignal(int signalNumber)
{
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onTermination, QObject *parent)
    : QObject(parent)
    , onTermination_(std::move(onTermination))
{
    // A first socket other than -1 belongs to another instance; notifier_ then stays null, so the
    // destructor leaves that instance's sockets and handlers alone.
    if (signalSockets[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    notifier_ = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::deliver);

    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < kSignals.size(); ++index)
        sigaction(kSignals[index], &action, &previousActions[index]);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    // The former actions return before the sockets close; otherwise a late signal would write to a
    // closed or reused descriptor.
    for (std::size_t index = 0; index < kSignals.size(); ++index)
        sigaction(kSignals[index], &previousActions[index], nullptr);
    delete notifier_;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void TerminationSignals::deliver()
{
    char byte = 0;
    if (::read(signalSockets[1], &byte, 1) == 1 && onTermination_)
        onTermination_();
}

} // namespace qw

#include "moc_TerminationSignals.cpp"
