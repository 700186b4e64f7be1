#pragma once

#include "platform/Alert.h"
#include "platform/text/AttributedString.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace qw {

class DocumentDefaults;
class FileReference;

// The outside file of a file reference: recording it, finding it again, its name and icon, and opening it
// with the desktop's default application.
class FileReferenceFile
{
public:
    static constexpr int iconSize = 64;
    static constexpr int emptyIconSize = 34;

    // Records the file: its absolute path, its path relative to the document's package folder (none when
    // the reference is in no open document), the path as last known, and its icon from the desktop's icon
    // theme (by the file's MIME type) as 64 by 64 PNG data, absent when the theme has none. The path and
    // icon already found for the reference are kept until it is loaded again.
    static void setFile(FileReference *reference, const QString &path);

    // The file when it exists: at the recorded absolute path, else at the relative path under the package
    // folder (which then renews the absolute path and the path as last known). Cached once found.
    static std::optional<QString> resolvedPath(FileReference *reference);

    // The file's name: of the resolved file, else of the path as last known; empty without either.
    static QString fileName(FileReference *reference);

    // The recorded icon; an empty (transparent) 34 by 34 image, not cached, when there is none or it cannot
    // be decoded.
    static QImage fileIcon(const FileReference *reference);

    // Files that run code when opened: executables, scripts and desktop launchers. Opening one needs the
    // user's confirmation.
    static bool needsConfirmationToOpen(const QString &path);

    using Confirmation = std::function<bool(const QString &path)>;
    using Opener = std::function<bool(const QUrl &url)>;
    // Opens the file with `opener` (the desktop's default application when none is given); a file that
    // runs code is opened only when `confirm` agrees. The alert to show when the file cannot be reached
    // ("The file could not be opened."), else nothing.
    static std::optional<Alert> openFile(FileReference *reference, const Confirmation &confirm, const Opener &opener = {});

    // One line in the legend font: the icon as an attachment, the file name linked to its "file://" URL
    // and " : " (both only when there is a name), then the legend.
    static AttributedString attributedStringForExport(FileReference *reference, const DocumentDefaults *defaults);
};

} // namespace qw
