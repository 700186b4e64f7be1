/*
 * Repeats partial writes and flushes until nothing is left or a call makes no progress.
 */
#include "platform/FileWrites.h"

#include <QSaveFile>

namespace qw {

bool writeAllBytes(QIODevice &device, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = device.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0)
            return false;
        written += step;
    }
    return true;
}

bool flushAllBytes(QIODevice &device)
{
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (!file)
        return true;
    qint64 pending = file->bytesToWrite();
    while (!file->flush()) {
        const qint64 left = file->bytesToWrite();
        // A failed flush that still shrank the buffer, say from 100 to 40 bytes, is tried again;
        // one that moved nothing ends the loop.
        if (left >= pending)
            return false;
        pending = left;
    }
    return true;
}

bool commitSaveFile(QSaveFile &file)
{
    return flushAllBytes(file) && file.commit();
}

} // namespace qw
