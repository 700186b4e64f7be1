#pragma once

#include "platform/Result.h"
#include "print/PdfHeapPad.h"
#include "print/PrintPageSetup.h"

#include <QString>

#include <memory>

class QPainter;
class QRect;
class QPdfWriter;
class QSaveFile;

namespace qw {

class PrintView;

// Writes the one PDF file of a print run: every printed object starts a new page and is painted in
// page-height slices in vector form, so text stays text. The file is opened with the first object and
// written through a save file: the destination changes only when finish() succeeds, so a failed or
// stopped run leaves whatever was there before.
//
// With Placement::NewFile the destination must not exist: the writer claims the name (creating the file
// exclusively) before it writes, so it never replaces a file that someone else made under that name;
// a run that writes nothing in the end removes that claim again, and nothing else. GUI thread only.
class PdfPageWriter
{
public:
    enum class Placement { ReplaceFile, NewFile };

    PdfPageWriter(const QString &destination, PrintPageSetup setup, const QString &title,
                  Placement placement = Placement::ReplaceFile);
    ~PdfPageWriter();
    PdfPageWriter(const PdfPageWriter &) = delete;
    PdfPageWriter &operator=(const PdfPageWriter &) = delete;

    // The least share of a page that is filled when a page ends above an item rather than through it.
    static constexpr double heightAdjustLimit = 0.8;

    // Paints the print view on new pages. A page that would cut an item ends above it when the page stays
    // filled to heightAdjustLimit at least; a page that would cut a line of text ends above that line.
    Status printObject(PrintView &view);
    // Ends the document and puts the file in place; nothing is written when no object was printed.
    Status finish();
    // Drops everything written; the destination stays as it was.
    void cancel();

    // The pages written so far.
    int pageCount() const { return pageCount_; }


private:
    Status open();
    void paintSlice(PrintView &view, const QRect &slice);
    void dropClaimedName();
    Error writeError(const QString &reason) const;

    QString destination_;
    PrintPageSetup setup_;
    QString title_;
    Placement placement_;
    bool claimedName_ = false;
    std::unique_ptr<PdfHeapPad> heapPad_;
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    int pageCount_ = 0;
};

} // namespace qw
