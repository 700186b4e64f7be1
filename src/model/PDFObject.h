#pragma once

#include "model/DocumentModel.h"
#include "model/ParagraphItem.h"
#include "platform/store/ObjectContext.h"

#include <QObject>

#include <memory>

namespace qw {

// A PDF document embedded in a paragraph's or note's text. The PDF is a file in the document's resources
// named by pdfFileName; the item also keeps the state of its view (page, scale, autoscale, divider).
// Opening the document and storing files come with the items library (PdfFile).
class PDFObject : public ParagraphItem
{
public:
    static QString entityName() { return EntityName::pdfObject; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }

    ParagraphItemKind kind() const override { return ParagraphItemKind::pdfObject; }
    QString resourceFileKey() const override { return QStringLiteral("pdfFileName"); }

    QString pdfFileName() const { return value(QStringLiteral("pdfFileName")).toString(); }
    // What the view shows (page, scale, autoscale, divider) is remembered with the item but is no step of the
    // user's undo history: Undo after turning a page, or after the view first fitted the page, must undo the
    // user's last edit.
    qint64 pdfPageIndex() const { return value(QStringLiteral("pdfPageIndex")).toLongLong(); }
    void setPdfPageIndex(qint64 index) { setViewMemory(QStringLiteral("pdfPageIndex"), index); }
    double pdfScaleFactor() const { return value(QStringLiteral("pdfScaleFactor")).toDouble(); }
    void setPdfScaleFactor(double factor) { setViewMemory(QStringLiteral("pdfScaleFactor"), factor); }
    bool pdfAutoscale() const { return value(QStringLiteral("pdfAutoscale")).toBool(); }
    void setPdfAutoscale(bool autoscale) { setViewMemory(QStringLiteral("pdfAutoscale"), autoscale); }
    qint64 pdfDividerPosition() const { return value(QStringLiteral("pdfDividerPosition")).toLongLong(); }
    void setPdfDividerPosition(qint64 position) { setViewMemory(QStringLiteral("pdfDividerPosition"), position); }

    // The opened document, kept in memory with the object (the items library opens it): not opened yet,
    // opened without a document (null), or opened.
    bool isPdfDocumentOpened() const { return pdfDocumentOpened_; }
    QObject *openedPdfDocument() const { return pdfDocument_.get(); }
    void setOpenedPdfDocument(std::unique_ptr<QObject> document)
    {
        pdfDocument_ = std::move(document);
        pdfDocumentOpened_ = true;
    }
    void forgetOpenedPdfDocument()
    {
        pdfDocument_.reset();
        pdfDocumentOpened_ = false;
    }

protected:
    // A new or restored file is opened afresh on next use.
    void resourceFileDidChange() override { forgetOpenedPdfDocument(); }

private:
    void setViewMemory(const QString &key, const QVariant &value)
    {
        const ObjectContext::UndoRegistrationPause viewMemory(context());
        setValue(key, value);
    }

    std::unique_ptr<QObject> pdfDocument_;
    bool pdfDocumentOpened_ = false;
};

} // namespace qw
