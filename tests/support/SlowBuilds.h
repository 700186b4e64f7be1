#pragma once

#include <QByteArray>
#include <QProcess>

#include <algorithm>

// Long property and crash tests run many rounds of real work. Under AddressSanitizer each round takes
// several times longer, and on a machine that other work keeps busy longer again: such a build runs half
// the rounds, and waits for a child process for as long as it still reports progress, not for a total.
namespace slowbuilds {

constexpr bool sanitizedBuild()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

constexpr int roundsForThisBuild(int rounds)
{
    return sanitizedBuild() ? std::max(1, rounds / 2) : rounds;
}

// Waits until `child` ends, for as long as it writes to its standard output at least once in
// `stillMilliseconds`; what it wrote is added to `output`. Whether it ended.
inline bool waitForFinishedWhileWriting(QProcess &child, QByteArray &output, int stillMilliseconds = 60000)
{
    for (;;) {
        const bool finished = child.waitForFinished(stillMilliseconds);
        const QByteArray written = child.readAllStandardOutput();
        output += written;
        if (finished)
            return true;
        if (written.isEmpty())
            return false;
    }
}

} // namespace slowbuilds
