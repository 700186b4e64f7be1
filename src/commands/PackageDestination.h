#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

namespace qw {

// What a place chosen for a new, duplicated or moved document holds, and whether it may be written.
//
// Only a missing entry or a closed document package may be used; a package is replaced only after the
// user agreed. Everything else is refused, so that a command never deletes what it must not:
// - an open document's package (the acting document's own one included), also when named through a
//   symbolic link or with a trailing slash: places are compared as canonical paths;
// - a place inside a package, or a folder that holds an open document's package;
// - a place among the working copies of open documents;
// - an existing entry that is not a document package (a file, a symbolic link, a plain folder, or a
//   folder "*.qwr" without its store file).
struct PackageDestination
{
    enum class Kind { Free, ClosedPackage, Refused };

    Kind kind = Kind::Refused;
    // The chosen place, absolute and clean, ending in ".qwr".
    QString path;
    // Why the place is refused: a full sentence for the user.
    QString refusal;

    // Looks at `chosenPath` (".qwr" is appended when it lacks it). `openPackagePaths` are the packages
    // of the open documents; `ownPackagePath` is the acting document's, empty for "New...".
    static PackageDestination examine(const QString &chosenPath, const QStringList &openPackagePaths,
                                      const QString &ownPackagePath, const QString &workingCopyBaseFolder);
};

// The path with every symbolic link of its existing part resolved; the missing rest is kept as written.
QString canonicalPlace(const QString &path);

// The path of an existing entry with every symbolic link resolved, the entry itself included;
// canonicalPlace for a missing one.
QString resolvedPath(const QString &path);

// Moves the document package at `packagePath` to the Trash, where the user can still get it back.
Status moveReplacedPackageToTrash(const QString &packagePath);

} // namespace qw
