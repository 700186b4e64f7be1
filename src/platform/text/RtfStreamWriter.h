#pragma once

#include "platform/Result.h"
#include "platform/text/AttributedString.h"
#include "platform/text/RtfWriter.h"

#include <QHash>
#include <QString>

#include <memory>

class QIODevice;

namespace qw {

class RtfDocumentParts;

// Writes one RTF document (as RtfWriter describes it) from rich text given in pieces, so that a long text
// never has to be in memory whole: each piece becomes RTF as it comes and goes to the body storage, and
// finish() writes the header, whose font and colour tables name what the body used, followed by the body.
//
// The document is the one RtfWriter::write gives for the pieces joined into one text, wherever they were
// cut: the end of a piece that the next one may still continue (its last paragraph, and with it the rest
// of a table that paragraph belongs to) waits for the next piece.
class RtfStreamWriter
{
public:
    // `bodyStorage` must be open for reading and writing and empty; finish() reads it back from the start.
    // The options' attachment file names are not used: each piece brings its own.
    RtfStreamWriter(QIODevice &bodyStorage, const RtfWriter::Options &options);
    ~RtfStreamWriter();
    RtfStreamWriter(const RtfStreamWriter &) = delete;
    RtfStreamWriter &operator=(const RtfStreamWriter &) = delete;

    // Adds the next piece of the text. `attachmentFileNames`: position of an attachment character in
    // `piece` → the file's name, as in RtfWriter::Options. Fails when the body storage refuses the RTF.
    Status append(const AttributedString &piece, const QHash<int, QString> &attachmentFileNames = {});

    // Writes the whole document to `output`; nothing may be appended after it.
    Status finish(QIODevice &output);

private:
    std::unique_ptr<RtfDocumentParts> document_;
    // The end of the text so far that the next piece may continue, with its attachment file names.
    AttributedString pending_;
    QHash<int, QString> pendingFileNames_;
};

} // namespace qw
