#include "items/PdfFile.h"

#include "items/ItemCaption.h"
#include "model/ItemResourceFile.h"
#include "model/PDFObject.h"

#include <QFileInfo>
#include <QPdfDocument>

namespace qw {

QString PdfFile::pdfFilePath(const PDFObject *pdfObject)
{
    return ItemResourceFile::filePath(pdfObject);
}

QPdfDocument *PdfFile::pdfDocument(PDFObject *pdfObject)
{
    if (!pdfObject->isPdfDocumentOpened()) {
        const QString path = pdfFilePath(pdfObject);
        std::unique_ptr<QPdfDocument> document;
        if (!path.isEmpty()) {
            document = std::make_unique<QPdfDocument>(nullptr);
            if (document->load(path) != QPdfDocument::Error::None)
                document.reset();
        }
        pdfObject->setOpenedPdfDocument(std::move(document));
    }
    return qobject_cast<QPdfDocument *>(pdfObject->openedPdfDocument());
}

int PdfFile::pageCount(PDFObject *pdfObject)
{
    QPdfDocument *document = pdfDocument(pdfObject);
    return document ? document->pageCount() : 0;
}

void PdfFile::storePDFFileName(PDFObject *pdfObject, const std::optional<QString> &name)
{
    if (name && !ItemResourceFile::isUsableFileName(*name))
        return;
    pdfObject->setValue(pdfObject->resourceFileKey(), name ? QVariant(*name) : QVariant());
    // The name may be the one already stored; the file behind it may still be new.
    pdfObject->forgetOpenedPdfDocument();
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
