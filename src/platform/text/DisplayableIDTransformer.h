#pragma once

#include "platform/text/ArchiveValueTransformer.h"
#include "platform/text/DisplayableID.h"

namespace qw {

// Stores a DisplayableID as the UTF-8 bytes of its JSON form ("displayableIDTransformerName").
class DisplayableIDTransformer final : public ArchiveValueTransformer<DisplayableID>
{
public:
    static constexpr auto name = ValueTransformerName::displayableID;

    static std::optional<QByteArray> encode(const DisplayableID &value);
    static std::optional<DisplayableID> decode(const QByteArray &data);

protected:
    std::optional<QByteArray> encodeValue(const DisplayableID &value) const override { return encode(value); }
    std::optional<DisplayableID> decodeValue(const QByteArray &data) const override { return decode(data); }
};

} // namespace qw
