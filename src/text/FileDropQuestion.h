#pragma once

#include "text/DroppedFile.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace qw {

class DataView;
class ParagraphTextController;

// The "Data Request" window that asks what becomes of a file dropped on paragraph text: an image, PDF or
// movie can be put in as such or linked to; any file can be linked where it lies or copied into the
// document. The window is not modal and has no close button; should the window manager close it anyway,
// that counts as Cancel. The answer acts on the text that took the drop, at the drop position fixed when
// the file was dropped, and only while that text and its document still exist. A failure is shown as an
// alert. The window deletes itself once answered or closed.
class FileDropQuestion : public QObject
{
    Q_OBJECT

public:
    // Puts up the question for the file's kind.
    static FileDropQuestion *ask(ParagraphTextController &text, const QString &path, qint64 dropIndex);
    // The question for copying or linking, whatever the file is.
    static FileDropQuestion *askCopyOrLink(ParagraphTextController &text, const QString &path, qint64 dropIndex);

    ~FileDropQuestion() override;

    DataView *window() const { return view_.get(); }

private:
    FileDropQuestion(ParagraphTextController &text, const QString &path, qint64 dropIndex);
    void open(DroppedFile::Kind kind);
    void answer(DroppedFile::Kind kind, bool accepted);
    void finish();

    QPointer<ParagraphTextController> text_;
    QString path_;
    qint64 dropIndex_;
    std::unique_ptr<DataView> view_;
    bool answered_ = false;
};

} // namespace qw
