// Clipboard archives: decoding must never crash, every typed reader must be safe on what decodes, and a
// decoded archive must survive a second round trip.

#include "platform/archive/KeyedArchive.h"

#include <cstddef>
#include <cstdint>

namespace {

void readEverything(const qw::KeyedArchive &archive, int depth)
{
    for (const QString &key : archive.keys()) {
        (void)archive.string(key);
        (void)archive.integer(key);
        (void)archive.real(key);
        (void)archive.rect(key);
        (void)archive.date(key);
        (void)archive.uuid(key);
        (void)archive.archiveList(key);
        if (const auto nested = archive.archive(key); nested && depth < 4)
            readEverything(*nested, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<qw::KeyedArchive> archive = qw::KeyedArchive::decode(bytes);
    if (!archive)
        return 0;
    readEverything(*archive, 0);
    const std::optional<qw::KeyedArchive> again = qw::KeyedArchive::decode(archive->encoded());
    if (!again || !(*again == *archive))
        __builtin_trap();
    return 0;
}
