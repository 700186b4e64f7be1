/*
 * Gives the default place of a named resource: its entry in the working copy's folder, followed
 * through links when the file exists.
 */
#include "model/DocumentResources.h"

#include <QFileInfo>

namespace qw {

QString DocumentResources::resourceFilePath(const QString &name) const
{
    const QString folder = resourcesFolderPath();
    if (folder.isEmpty())
        return {};
    const QString path = folder + QLatin1Char('/') + name;
    // A dangling link stays unresolved.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

} // namespace qw
