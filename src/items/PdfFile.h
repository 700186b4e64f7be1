#pragma once

#include "platform/Result.h"
#include "platform/text/AttributedString.h"

#include <QString>

#include <optional>

class QPdfDocument;

namespace qw {

class DocumentDefaults;
class PDFObject;

// The PDF file of a PDF object: its place, the document opened from it (once per file name, kept with the
// object), storing a new file name, and the object's rich-text export.
class PdfFile
{
public:
    // The file in the working copy's resources; empty without a usable name or an open document.
    static QString pdfFilePath(const PDFObject *pdfObject);
    // Whether the file opens as a PDF document with at least one page; the error says why not, as a full
    // sentence.
    static Status checkReadable(const QString &path);

    // The opened document; null when there is no file or it is not a readable PDF. A failed opening is
    // retried only after a new file name is stored.
    static QPdfDocument *pdfDocument(PDFObject *pdfObject);
    // The document's page count; 0 without a document.
    static int pageCount(PDFObject *pdfObject);

    // Stores the name (a file already in "Resources", or none) and opens its document afresh.
    static void storePDFFileName(PDFObject *pdfObject, const std::optional<QString> &name);

    // The PDF file as an attachment the size of the object's frame (200 by 150 without one), then the
    // caption "PDF <number>: <legend>"; nothing without a file name or an open document.
    static std::optional<AttributedString> attributedStringForExport(const PDFObject *pdfObject,
                                                                     const DocumentDefaults *defaults);
};

} // namespace qw
