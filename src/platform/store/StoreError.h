#pragma once

#include "platform/Error.h"

#include <QString>

namespace qw {

// The error domain of the object store. Each failure has a code of its own so callers and tests can
// tell them apart; the description is always a full sentence.
inline const QString kStoreErrorDomain = QStringLiteral("QuirewrightStore");

enum class StoreErrorCode {
    InvalidModel = 1,
    CannotOpen = 2,
    NotAStore = 3,
    Corrupt = 4,
    NewerVersion = 5,
    MissingTable = 6,
    MigrationFailed = 7,
    ReadOnly = 8,
    SaveFailed = 9,
    DeleteDenied = 10,
    MetadataFailed = 11,
    BackupFailed = 12,
    NoStore = 13,
    UnknownEntity = 14,
    UnknownKey = 15,
    ReadFailed = 16,
    Busy = 17,
    InterruptedChange = 18,
    CopyOutOfStep = 19,
};

Error storeError(StoreErrorCode code, const QString &description);

} // namespace qw
