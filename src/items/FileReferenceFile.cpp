/*
 * Records where a referenced file lies, finds it again, opens it and renders the reference as a
 * line of rich text. Setting a file stores its absolute path, a path relative to the document's
 * package folder, and an icon as PNG bytes. Looking it up tries the absolute path, then the
 * relative one, and keeps the hit on the reference; the file name, opening and export all go
 * through that lookup. When it finds nothing, they fall back on the last recorded path for what
 * they show.
 */
#include "items/FileReferenceFile.h"

#include "items/ImageFile.h"
#include "items/ItemCaption.h"
#include "model/DocumentResources.h"
#include "model/FileReference.h"
#include "model/ItemResourceFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>

namespace qw {

namespace {

// Icon data in a store is untrusted: no icon needs more than this.
constexpr qsizetype maximumIconDataSize = 4 * 1024 * 1024;

// Empty when the reference has no document resources; callers then do without a relative path.
QString packageFolder(const FileReference *reference)
{
    DocumentResources *resources = ItemResourceFile::resources(reference);
    return resources ? resources->packageFolderPath() : QString();
}

QByteArray iconDataForFile(const QString &path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QIcon icon = QIcon::fromTheme(type.iconName());
    // The type's own icon is preferred, then the generic one for its kind. If the theme has
    // neither, the reference stores no icon data and is shown with the transparent image of
    // fileIcon.
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        return {};
    const QImage image = icon.pixmap(FileReferenceFile::iconSize, FileReferenceFile::iconSize).toImage();
    return image.isNull() ? QByteArray() : ImageFile::pngData(image);
}

bool isExistingFile(const QString &path)
{
    // A relative path is refused because it would be looked up from the process's working
    // directory. Folders count as existing too.
    return !path.isEmpty() && QDir::isAbsolutePath(path) && QFileInfo::exists(path);
}

} // namespace

void FileReferenceFile::setFile(FileReference *reference, const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    reference->setAbsoluteLocation(absolute);
    const QString folder = packageFolder(reference);
    // With the package at /docs/A.pkg, the file /docs/data/x.csv is stored as "../data/x.csv".
    reference->setRelativeLocation(folder.isEmpty() ? QString() : QDir(folder).relativeFilePath(absolute));
    reference->setFilePath(absolute);
    reference->setIconData(iconDataForFile(absolute));
}

std::optional<QString> FileReferenceFile::resolvedPath(FileReference *reference)
{
    // A hit is returned without another look at the disk. A miss is not remembered, so the next
    // call searches again.
    if (reference->resolvedPath())
        return reference->resolvedPath();
    const QString absolute = reference->absoluteLocation();
    if (isExistingFile(absolute)) {
        reference->setResolvedPath(QDir::cleanPath(absolute));
        return reference->resolvedPath();
    }
    const QString relative = reference->relativeLocation();
    const QString folder = packageFolder(reference);
    // An absolute path in the relative field would make QDir ignore the folder, so it is not
    // followed.
    if (relative.isEmpty() || folder.isEmpty() || QDir::isAbsolutePath(relative))
        return std::nullopt;
    // This finds a file that moved together with its document: "../data/x.csv" seen from
    // /backup/A.pkg gives /backup/data/x.csv.
    const QString found = QDir::cleanPath(QDir(folder).absoluteFilePath(relative));
    if (!isExistingFile(found))
        return std::nullopt;
    // The absolute path is brought up to date, so a later search succeeds at its first try. The
    // relative one has just led to the file and stays as it is.
    reference->setAbsoluteLocation(found);
    reference->setFilePath(found);
    reference->setResolvedPath(found);
    return found;
}

QString FileReferenceFile::fileName(FileReference *reference)
{
    if (const std::optional<QString> path = resolvedPath(reference))
        return QFileInfo(*path).fileName();
    return QFileInfo(reference->filePath()).fileName();
}

QImage FileReferenceFile::fileIcon(const FileReference *reference)
{
    if (!reference->decodedIcon().isNull())
        return reference->decodedIcon();
    const QByteArray data = reference->iconData();
    if (!data.isEmpty() && data.size() <= maximumIconDataSize) {
        // Naming the format keeps Qt to its PNG reader, which matches what iconDataForFile writes.
        const QImage icon = QImage::fromData(data, "png");
        if (!icon.isNull()) {
            reference->setDecodedIcon(icon);
            return icon;
        }
    }
    // Callers get an image with a real size even without usable icon data, so the export can
    // encode and measure it. It is not kept on the reference.
    QImage empty(emptyIconSize, emptyIconSize, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    return empty;
}

bool FileReferenceFile::needsConfirmationToOpen(const QString &path)
{
    const QFileInfo info(path);
    // Folders usually carry the execute permission as well, so only regular files count here.
    if (info.isFile() && info.isExecutable())
        return true;
    // A desktop entry can start a program without being executable itself, so its suffix is
    // enough.
    if (info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    for (const char *running : {"application/x-executable", "application/x-sharedlib", "application/x-shellscript",
                                "application/x-desktop", "application/x-msdownload", "application/x-ms-dos-executable",
                                "text/x-python", "text/x-perl", "application/x-perl", "application/x-ruby",
                                "application/javascript", "application/x-java-archive"}) {
        // Also matches types derived from a listed one. A script is caught by its type even when
        // it lacks the execute permission.
        if (type.inherits(QString::fromLatin1(running)))
            return true;
    }
    return false;
}

std::optional<Alert> FileReferenceFile::openFile(FileReference *reference, const Confirmation &confirm, const Opener &opener)
{
    const std::optional<QString> path = resolvedPath(reference);
    if (path && QFileInfo(*path).isReadable()) {
        // Without a `confirm` callback the answer counts as no, and such a file stays closed.
        // Declining returns no alert, since nothing failed.
        if (needsConfirmationToOpen(*path) && !(confirm && confirm(*path)))
            return std::nullopt;
        const QUrl url = QUrl::fromLocalFile(*path);
        // A given `opener` takes the place of the desktop's own. If opening fails, control goes on
        // to the same alert as for a file that was not found.
        if (opener ? opener(url) : QDesktopServices::openUrl(url))
            return std::nullopt;
    }
    const QString recorded = reference->filePath();
    return Alert{Alert::Style::Informational, QStringLiteral("The file could not be opened."),
                 QStringLiteral("The file is not accessible.\nFile path: \"%1\"")
                     .arg(recorded.isEmpty() ? QStringLiteral("unknown") : recorded)};
}

AttributedString FileReferenceFile::attributedStringForExport(FileReference *reference, const DocumentDefaults *defaults)
{
    // One line: the icon, the file's name linked to the file, " : " and the legend.
    const QImage icon = fileIcon(reference);
    TextAttributes iconAttributes;
    iconAttributes.set(QString::fromLatin1(TextAttributeKey::attachment),
                       TextAttachment::imageWithContents(ImageFile::pngData(icon),
                                                         QRectF(0.0, 0.0, icon.width(), icon.height()),
                                                         QStringLiteral("icon.png")));
    // U+FFFC, the object replacement character, is the one character the icon's attachment hangs
    // on.
    AttributedString text(QString(QChar(0xFFFC)), iconAttributes);

    const Font font = ItemCaption::legendFont(defaults);
    TextAttributes plainAttributes;
    plainAttributes.set(QString::fromLatin1(TextAttributeKey::font), font);
    const QString name = fileName(reference);
    // Without a name the separator is left out too, and the legend directly follows the icon.
    if (!name.isEmpty()) {
        const std::optional<QString> path = resolvedPath(reference);
        // A file that was not found is still linked, at its last recorded path.
        const QString location = path ? *path : reference->filePath();
        TextAttributes nameAttributes = plainAttributes;
        if (!location.isEmpty())
            nameAttributes.set(QString::fromLatin1(TextAttributeKey::link), QUrl::fromLocalFile(location).toString());
        text.append(AttributedString(name, nameAttributes));
        text.append(AttributedString(QStringLiteral(" : "), plainAttributes));
    }
    text.append(AttributedString(reference->legend(), plainAttributes));
    text.setParagraphStyle(ParagraphStyle::defaultStyle());
    return text;
}

} // namespace qw
