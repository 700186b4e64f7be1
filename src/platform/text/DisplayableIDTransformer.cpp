/*
 * Delegates to DisplayableID's own JSON functions, so encode always returns a value while decode
 * may return nothing.
 */
#include "platform/text/DisplayableIDTransformer.h"

namespace qw {

std::optional<QByteArray> DisplayableIDTransformer::encode(const DisplayableID &value)
{
    return value.toJson();
}

std::optional<DisplayableID> DisplayableIDTransformer::decode(const QByteArray &data)
{
    return DisplayableID::fromJson(data);
}

} // namespace qw
