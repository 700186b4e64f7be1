#pragma once

#include "platform/Result.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/RtfdPackageWriter.h"

#include <QString>

namespace qw {

class OwningDocument;

// The whole document as rich text, and its export as an RTFD package. The text is, from top to bottom: an
// empty first line; the table of contents; every section (hidden ones too) with its chapters, pages and
// paragraphs, the paragraph items rendered in place; then the lists of tables, figures, movies, PDFs, file
// references and anchors that have entries. Search results are never exported.
//
// Every part shares one paragraph style: the desktop's default with a line height multiple of 1.2. A
// document without a page controller exports its sections only; fonts come from the document's settings,
// or the application defaults when it has none. GUI thread only; the store is only read.
class DocumentExportText
{
public:
    struct Options
    {
        // Figures as their images scaled to the size they have in the document (true), or as their stored
        // image files unchanged (false).
        bool scaleFigures = false;
    };

    static ParagraphStyle sharedParagraphStyle();

    static AttributedString attributedString(OwningDocument &document, const Options &options);

    // The same text in pieces, in order, so that it need never be in memory whole: the first line, the
    // table of contents, each section in pieces of a page (OutlineExportText::writeSection), each list.
    // Stops at the first piece the sink refuses and gives its failure.
    static Status writePieces(OwningDocument &document, const Options &options, const RtfdPackageWriter::TextSink &sink);

    // Writes the document's text as an RTFD package at `packagePath` (normally "NAME.rtfd"), piece by
    // piece, replacing what is there only once the new package is complete (see RtfdPackageWriter).
    static Result<RtfdPackageWriter::Summary> writeRichText(OwningDocument &document, const Options &options,
                                                            const QString &packagePath);
    // The same as the "Export Document..." command installs it (DocumentRichTextExport::setDefaultWriter):
    // gives the names of the attached files that could not be read and were left out.
    static Result<QStringList> writePackage(OwningDocument &document, bool scaleFigures, const QString &packagePath);
};

} // namespace qw
