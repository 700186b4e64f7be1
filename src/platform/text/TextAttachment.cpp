/*
 * Builds text attachments as plain values, one factory for each valid combination of kind and
 * data. Each factory starts from a default attachment and fills in the fields it is given, so the
 * others stay empty or null. That matters later: equality compares all fields, and the encoder in
 * TextValueCoding writes only the ones that are set.
 */
#include "platform/text/TextAttachment.h"

namespace qw {

TextAttachment TextAttachment::fileAtPath(const QString &preferredFileName, const QString &filePath,
                                          const QRectF &bounds)
{
    TextAttachment attachment;
    attachment.kind_ = TextAttachmentKind::file;
    attachment.preferredFileName_ = preferredFileName;
    attachment.filePath_ = filePath;
    attachment.bounds_ = bounds;
    return attachment;
}

TextAttachment TextAttachment::fileWithContents(const QString &preferredFileName, const QByteArray &contents)
{
    TextAttachment attachment;
    attachment.kind_ = TextAttachmentKind::file;
    attachment.preferredFileName_ = preferredFileName;
    attachment.contents_ = contents;
    return attachment;
}

// Takes no file name, because decodeTextAttachment refuses an image that has a path together with
// a name or contents.
TextAttachment TextAttachment::imageAtPath(const QString &filePath, const QRectF &bounds)
{
    TextAttachment attachment;
    // The default kind is file, so without this line the value would be compared and stored as a
    // file.
    attachment.kind_ = TextAttachmentKind::image;
    attachment.filePath_ = filePath;
    attachment.bounds_ = bounds;
    return attachment;
}

TextAttachment TextAttachment::imageWithContents(const QByteArray &contents, const QRectF &bounds,
                                                 const QString &preferredFileName)
{
    TextAttachment attachment;
    attachment.kind_ = TextAttachmentKind::image;
    attachment.contents_ = contents;
    attachment.bounds_ = bounds;
    attachment.preferredFileName_ = preferredFileName;
    return attachment;
}

TextAttachment TextAttachment::paragraphItem(const QUuid &itemId)
{
    TextAttachment attachment;
    attachment.kind_ = TextAttachmentKind::paragraphItem;
    attachment.objectId_ = itemId;
    return attachment;
}

TextAttachment TextAttachment::linkTarget(const QUuid &anchorId)
{
    TextAttachment attachment;
    attachment.kind_ = TextAttachmentKind::linkTarget;
    attachment.objectId_ = anchorId;
    return attachment;
}

TextAttachment TextAttachment::link(const QUuid &linkId)
{
    TextAttachment attachment;
    attachment.kind_ = TextAttachmentKind::link;
    attachment.objectId_ = linkId;
    return attachment;
}

bool TextAttachment::isPlaceholder() const
{
    // The encoder writes objectId only for the kinds named here; a new placeholder kind left out
    // would lose its UUID when stored.
    return kind_ == TextAttachmentKind::paragraphItem || kind_ == TextAttachmentKind::linkTarget
           || kind_ == TextAttachmentKind::link;
}

} // namespace qw
