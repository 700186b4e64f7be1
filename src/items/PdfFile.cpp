/*
 * Loads the PDF files behind PDF objects and reports why one cannot be read. The loaded document
 * is kept in the PDFObject: pdfDocument() fills it on first use, pageCount() reads through it, and
 * storePDFFileName() drops and refills it. The readability check uses a document of its own and
 * touches no object.
 */
#include "items/PdfFile.h"

#include "items/ItemCaption.h"
#include "model/ItemResourceFile.h"
#include "model/PDFObject.h"

#include <QFileInfo>
#include <QPdfDocument>

namespace qw {

Status PdfFile::checkReadable(const QString &path)
{
    const auto unreadable = [&path](const QString &reason) {
        return customErrorWithDomain(quirewrightErrorDomain, 0,
                                     QStringLiteral("The file \"%1\" cannot be read as a PDF document: %2.")
                                         .arg(QFileInfo(path).fileName(), reason));
    };
    QPdfDocument document;
    // No password is set before loading, so a file that needs one ends in IncorrectPassword.
    switch (document.load(path)) {
    case QPdfDocument::Error::None:
        break;
    case QPdfDocument::Error::FileNotFound:
        return unreadable(QStringLiteral("it is not there"));
    case QPdfDocument::Error::IncorrectPassword:
        return unreadable(QStringLiteral("it is locked with a password"));
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return unreadable(QStringLiteral("its protection is not supported"));
    default:
        return unreadable(QStringLiteral("it is damaged or not a PDF file"));
    }
    if (document.pageCount() < 1)
        return unreadable(QStringLiteral("it has no pages"));
    return {};
}

QString PdfFile::pdfFilePath(const PDFObject *pdfObject)
{
    return ItemResourceFile::filePath(pdfObject);
}

QPdfDocument *PdfFile::pdfDocument(PDFObject *pdfObject)
{
    // The file is loaded only while the object does not count as opened; later calls give the
    // document it holds.
    if (!pdfObject->isPdfDocumentOpened()) {
        const QString path = pdfFilePath(pdfObject);
        std::unique_ptr<QPdfDocument> document;
        if (!path.isEmpty()) {
            // Made without a parent, so that the unique_ptr is the sole owner until the object
            // takes the document over.
            document = std::make_unique<QPdfDocument>(nullptr);
            if (document->load(path) != QPdfDocument::Error::None)
                document.reset();
        }
        // Stored even when there is no path or the load failed, then as null. The object owns the
        // document; callers only borrow the pointer and must not delete it.
        pdfObject->setOpenedPdfDocument(std::move(document));
    }
    return qobject_cast<QPdfDocument *>(pdfObject->openedPdfDocument());
}

// May load the file as a side effect, hence the non-const object. An unreadable file counts as 0
// pages.
int PdfFile::pageCount(PDFObject *pdfObject)
{
    QPdfDocument *document = pdfDocument(pdfObject);
    return document ? document->pageCount() : 0;
}

void PdfFile::storePDFFileName(PDFObject *pdfObject, const std::optional<QString> &name)
{
    // An unusable name changes nothing, and the opened document stays. No name at all passes and
    // clears the stored value.
    if (name && !ItemResourceFile::isUsableFileName(*name))
        return;
    pdfObject->setValue(pdfObject->resourceFileKey(), name ? QVariant(*name) : QVariant());
    // The name may be the one already stored; the file behind it may still be new.
    pdfObject->forgetOpenedPdfDocument();
    // Loads the file at once. It must come after the forgetting, or the earlier document would be
    // found still open.
    pdfDocument(pdfObject);
}

std::optional<AttributedString> PdfFile::attributedStringForExport(const PDFObject *pdfObject,
                                                                   const DocumentDefaults *defaults)
{
    const QString path = pdfFilePath(pdfObject);
    if (path.isEmpty())
        return std::nullopt;
    // The size of the object's frame, or the default size without one.
    const QRectF bounds(QPointF(0.0, 0.0), pdfObject->size());
    AttributedString text =
        ItemCaption::attachmentLine(TextAttachment::fileAtPath(QFileInfo(path).fileName(), path, bounds));
    text.append(ItemCaption::caption(QStringLiteral("PDF "), pdfObject, defaults));
    text.setParagraphStyle(ParagraphStyle::defaultStyle());
    return text;
}

} // namespace qw
