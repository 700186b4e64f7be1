#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QRectF>
#include <QString>
#include <QUuid>

namespace qw {

// What stands in rich text at an object replacement character (U+FFFC).
enum class TextAttachmentKind {
    file = 0,          // a file: its preferred name and either a path or its contents
    image = 1,         // an image: a path or its contents, and its bounds in the line
    paragraphItem = 2, // the placeholder of a paragraph item (figure, table, movie, PDF, file reference)
    linkTarget = 3,    // the placeholder of an anchor
    link = 4,          // the placeholder of a link to an anchor
};

// A text attachment as a value. Model placeholders carry only the UUID of their model object; the text
// system makes their marks on the fly. Files and images carry their data or where to find it.
class TextAttachment
{
public:
    TextAttachment() = default;

    // `bounds`: the size the file takes in the line (a PDF document or a movie shown at its size in the
    // document); empty lets the reader decide.
    static TextAttachment fileAtPath(const QString &preferredFileName, const QString &filePath,
                                     const QRectF &bounds = {});
    static TextAttachment fileWithContents(const QString &preferredFileName, const QByteArray &contents);
    static TextAttachment imageAtPath(const QString &filePath, const QRectF &bounds);
    static TextAttachment imageWithContents(const QByteArray &contents, const QRectF &bounds,
                                            const QString &preferredFileName = {});
    static TextAttachment paragraphItem(const QUuid &itemId);
    static TextAttachment linkTarget(const QUuid &anchorId);
    static TextAttachment link(const QUuid &linkId);

    TextAttachmentKind kind() const { return kind_; }
    // True for the three model placeholders, which carry objectId().
    bool isPlaceholder() const;

    const QString &preferredFileName() const { return preferredFileName_; }
    const QString &filePath() const { return filePath_; }
    const QByteArray &contents() const { return contents_; }
    // Images and files: where the attachment stands relative to the baseline, in points; empty lets the
    // image or the reader decide.
    const QRectF &bounds() const { return bounds_; }
    // Placeholders: the UUID of the item, anchor or link.
    const QUuid &objectId() const { return objectId_; }

    friend bool operator==(const TextAttachment &, const TextAttachment &) = default;

private:
    TextAttachmentKind kind_ = TextAttachmentKind::file;
    QString preferredFileName_;
    QString filePath_;
    QByteArray contents_;
    QRectF bounds_;
    QUuid objectId_;
};

} // namespace qw

Q_DECLARE_METATYPE(qw::TextAttachment)
