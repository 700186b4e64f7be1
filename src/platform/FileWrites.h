#pragma once

#include <QByteArray>

class QIODevice;
class QSaveFile;

namespace qw {

// Writing files so that a full disk is an error that names its cause. A disk that has room for part of a
// write takes that part, and Qt then reports the short write without a reason ("Unknown error"); it is
// the next write, refused outright, that carries the system's reason ("No space left on device").

// Writes every byte, asking again after a short write; false with the reason in device.errorString().
bool writeAllBytes(QIODevice &device, const QByteArray &bytes);

// Pushes what a file device still buffers to the disk (nothing to do for other devices); false with the
// reason in device.errorString().
bool flushAllBytes(QIODevice &device);

// flushAllBytes, then commits the save file; false with the reason in file.errorString(), and the
// temporary file goes with the QSaveFile. QSaveFile::commit() alone keeps a cut file when only its buffered
// tail fails to reach a full disk.
bool commitSaveFile(QSaveFile &file);

} // namespace qw
