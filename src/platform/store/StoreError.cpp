/*
 * Puts a store failure's enum code into Error as an int.
 */
#include "platform/store/StoreError.h"

namespace qw {

Error storeError(StoreErrorCode code, const QString &description)
{
    return Error{kStoreErrorDomain, static_cast<int>(code), description, {}};
}

} // namespace qw
