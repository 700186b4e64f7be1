// The JSON form of a DisplayableID, as stored in document settings.

#include "platform/text/DisplayableID.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<qw::DisplayableID> id = qw::DisplayableID::fromJson(bytes);
    if (id && qw::DisplayableID::fromJson(id->toJson()) != id)
        __builtin_trap();
    return 0;
}
