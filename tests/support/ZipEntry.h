#pragma once

// Reads one file out of a ZIP package (such as the OpenDocument text Qt puts on the clipboard), for tests
// that look into what the program writes.

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

namespace qw::test {

// The contents of the entry `name`, stored or deflated; empty when the package holds no such entry.
inline QByteArray zipEntry(const QByteArray &package, const QByteArray &name)
{
    constexpr qsizetype localHeaderSize = 30;
    for (qsizetype at = package.indexOf("PK\x03\x04"); at >= 0 && at + localHeaderSize <= package.size();
         at = package.indexOf("PK\x03\x04", at + 4)) {
        const auto *header = reinterpret_cast<const uchar *>(package.constData() + at);
        const quint16 method = qFromLittleEndian<quint16>(header + 8);
        const quint32 compressedSize = qFromLittleEndian<quint32>(header + 18);
        const quint32 size = qFromLittleEndian<quint32>(header + 22);
        const quint16 nameLength = qFromLittleEndian<quint16>(header + 26);
        const quint16 extraLength = qFromLittleEndian<quint16>(header + 28);
        if (package.mid(at + localHeaderSize, nameLength) != name)
            continue;
        const QByteArray data = package.mid(at + localHeaderSize + nameLength + extraLength, compressedSize);
        if (method == 0)
            return data;
        QByteArray inflated(qsizetype(size), '\0');
        z_stream stream{};
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        stream.avail_in = uInt(data.size());
        stream.next_out = reinterpret_cast<Bytef *>(inflated.data());
        stream.avail_out = uInt(inflated.size());
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return {};
        const int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        return result == Z_STREAM_END ? inflated : QByteArray();
    }
    return {};
}

} // namespace qw::test
