#pragma once

#include "platform/Error.h"

#include <QString>

namespace qw {

// The errors that the document package, its working copy and its resource files report.
inline Error packageError(int code, const QString &message)
{
    return customErrorWithDomain(quirewrightErrorDomain, code, message);
}

// A message that already ends in "Reason: " is followed directly by the cause's description.
inline Error packageErrorWithReason(int code, const QString &messageEndingInReason, const Error &cause)
{
    return customErrorWithDomain(quirewrightErrorDomain, code, messageEndingInReason + cause.localizedDescription);
}

// The message, a carriage return, "Reason: " and the cause's description (the message alone when the
// cause says nothing).
inline Error packageErrorWrapping(int code, const QString &message, const Error &cause)
{
    return customErrorWithDomain(cause, quirewrightErrorDomain, code, message);
}

} // namespace qw
