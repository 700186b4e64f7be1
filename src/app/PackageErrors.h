#pragma once

#include "app/FileOperations.h"
#include "platform/Error.h"

#include <QDebug>
#include <QFileInfo>
#include <QString>

#include <optional>

namespace qw {

// Codes of our own beside those of the package and the document (1 to 70; 71 is "New..." at a taken place).
// The package is open in another running instance.
constexpr int kPackageInUseCode = 72;
// A working copy with changes that never reached its package was kept, as that package is not there.
constexpr int kWorkingCopyKeptCode = 74;
// The package cannot be written, so the document was opened read-only.
constexpr int kPackageReadOnlyCode = 75;
// Every random name drawn for a working copy or a temporary file was taken. (73 stays unused: it once
// meant a recovered working copy.)
constexpr int kNoFreeNameCode = 77;
// The package folder of an open document was deleted, moved or renamed.
constexpr int kPackageGoneCode = 78;
// The package's store is not one the open document wrote or opened: another program put another store in
// its place, which is not written over without the user's word.
constexpr int kPackageStoreReplacedCode = 79;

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

// A reason that is a sentence of its own, without domain or code.
inline Error plainReason(const QString &sentence)
{
    return Error{QString(), 0, sentence, {}};
}

// The line that a failed step on a resource file writes to the log, returned as the error as well.
inline Error loggedResourceFailure(const QString &line, const Error &reason)
{
    const Error error = packageErrorWrapping(7, line, reason);
    qInfo().noquote() << error.localizedDescription;
    return error;
}

// Why an open document's package cannot be written: its folder is no longer at its path. None while a folder
// is there.
inline std::optional<Error> packageGoneError(const QString &packagePath)
{
    if (QFileInfo(packagePath).isDir())
        return std::nullopt;
    return packageError(kPackageGoneCode, QStringLiteral("The document's folder is no longer at \"%1\": it was deleted, "
                                                         "moved or renamed while the document was open.")
                                              .arg(packagePath));
}

// Why an open document's changes were not written into its package: another program put another store in
// the place of the one the document saved last (PackageStoreWriter::packageStoreReplaced).
inline Error packageStoreReplacedError(const QString &packagePath)
{
    return packageError(kPackageStoreReplacedCode,
                        QStringLiteral("The store of \"%1\" is not the one this document saved last: another program put "
                                       "another one in its place (another document moved there, a sync client's "
                                       "version or a backup put back). Nothing was written into it, and the changes are "
                                       "kept in the working copy. Choose File > Save or close the document to keep them "
                                       "as a document of their own beside it, or to write them over what is there now.")
                            .arg(packagePath));
}

inline bool isPackageStoreReplacedError(const Error &error)
{
    return error.domain == quirewrightErrorDomain && error.code == kPackageStoreReplacedCode;
}

// The headline of the alert for a document that could not be opened: it names the file the user chose
// by its name, never a folder of the program's own such as the working copy.
inline QString documentNotOpenedMessage(const QString &path)
{
    return QStringLiteral("\"%1\" could not be opened.").arg(files::fileName(files::normalizedPath(path)));
}

} // namespace qw
