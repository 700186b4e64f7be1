#pragma once

#include "model/DocumentModel.h"
#include "model/ParagraphItem.h"

#include <QImage>
#include <QString>

#include <optional>

namespace qw {

// A reference to a file outside the document, embedded in a paragraph's or note's text: the file stays
// where it is. The item keeps the file's absolute path and its path relative to the document's package
// folder (so a package moved together with its files still finds them), and the file's icon as PNG data.
// It always lets text flow and keeps to the left. Recording, resolving and opening the file come with the
// items library (FileReferenceFile).
class FileReference : public ParagraphItem
{
public:
    static QString entityName() { return EntityName::fileReference; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }

    ParagraphItemKind kind() const override { return ParagraphItemKind::fileReference; }

    bool textFlow() const override { return true; }
    void setTextFlow(bool) override {}
    bool leftAligned() const override { return true; }
    void setLeftAligned(bool) override {}
    bool showLegend() const override { return false; }
    void setShowLegend(bool) override {}

    // The file's absolute path, and the same path relative to the package folder, each as UTF-8 (stored in
    // the attributes that hold bookmarks on other systems). Empty when absent.
    QString absoluteLocation() const { return QString::fromUtf8(value(QStringLiteral("bookmarksData")).toByteArray()); }
    void setAbsoluteLocation(const QString &path) { setValue(QStringLiteral("bookmarksData"), bytesOrAbsent(path)); }
    QString relativeLocation() const
    {
        return QString::fromUtf8(value(QStringLiteral("relativeBookmarksData")).toByteArray());
    }
    void setRelativeLocation(const QString &path) { setValue(QStringLiteral("relativeBookmarksData"), bytesOrAbsent(path)); }
    // The path as last recorded or resolved; empty when absent.
    QString filePath() const { return value(QStringLiteral("filePath")).toString(); }
    void setFilePath(const QString &path) { setValue(QStringLiteral("filePath"), path.isEmpty() ? QVariant() : QVariant(path)); }
    QByteArray iconData() const { return value(QStringLiteral("iconData")).toByteArray(); }
    void setIconData(const QByteArray &data) { setValue(QStringLiteral("iconData"), data.isEmpty() ? QVariant() : QVariant(data)); }

    // Kept in memory only: the last resolved path and the decoded icon.
    const std::optional<QString> &resolvedPath() const { return resolvedPath_; }
    void setResolvedPath(const std::optional<QString> &path) const { resolvedPath_ = path; }
    const QImage &decodedIcon() const { return decodedIcon_; }
    void setDecodedIcon(const QImage &icon) const { decodedIcon_ = icon; }

private:
    static QVariant bytesOrAbsent(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text.toUtf8()); }

    mutable std::optional<QString> resolvedPath_;
    mutable QImage decodedIcon_;
};

} // namespace qw
