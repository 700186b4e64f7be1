/*
 * Asks one two-button question about a dropped file and carries out the answer. The static
 * functions create a question that owns itself, and open() builds its window and wires both
 * buttons to answer(), with the dropped file's kind bound in. answer() either performs the
 * insertion or, for "Link to File", starts a second question of kind other. Each way out passes
 * through finish(), which unregisters the window from the document and schedules the object's
 * deletion.
 */
#include "text/FileDropQuestion.h"

#include "app/DataContainer.h"
#include "app/DataView.h"
#include "app/QuirewrightDocument.h"
#include "items/ItemInsertion.h"
#include "items/TextHolder.h"
#include "model/OwningDocument.h"
#include "text/ItemPasteAndDrop.h"
#include "text/ParagraphTextController.h"

namespace qw {

namespace {

struct DropQuestionTexts
{
    const char *question;
    const char *accept;
    const char *reject;
    double minimumWidth;
};

// The meaning of accept depends on the kind: for an image, PDF or movie it inserts the content,
// for other it links the file and reject copies it. Swapping labels here requires the same swap in
// answer().
DropQuestionTexts dropQuestionTexts(DroppedFile::Kind kind)
{
    switch (kind) {
    case DroppedFile::Kind::image: return {"Insert New Image or Link to File ?", "Insert New Image", "Link to File", 300};
    case DroppedFile::Kind::pdf: return {"Insert New PDF or Link to File ?", "Insert New PDF", "Link to File", 300};
    case DroppedFile::Kind::movie: return {"Insert New Movie or Link to File ?", "Insert New Movie", "Link to File", 300};
    case DroppedFile::Kind::other: break;
    }
    return {"Copy File into Document or Link to External File ?", "Link to External File", "Copy into Document", 400};
}

} // namespace

FileDropQuestion::FileDropQuestion(ParagraphTextController &text, const QString &path, qint64 dropIndex)
    : text_(&text), path_(path), dropIndex_(dropIndex)
{
}

// Defined here because the header only forward-declares DataView, and destroying the unique_ptr
// needs the complete type.
FileDropQuestion::~FileDropQuestion() = default;

FileDropQuestion *FileDropQuestion::ask(ParagraphTextController &text, const QString &path, qint64 dropIndex)
{
    // The question has no parent and no owner; finish() is what deletes it, so callers must not
    // delete the returned pointer.
    auto *question = new FileDropQuestion(text, path, dropIndex);
    question->open(DroppedFile::classify(path));
    return question;
}

FileDropQuestion *FileDropQuestion::askCopyOrLink(ParagraphTextController &text, const QString &path, qint64 dropIndex)
{
    auto *question = new FileDropQuestion(text, path, dropIndex);
    question->open(DroppedFile::Kind::other);
    return question;
}

void FileDropQuestion::open(DroppedFile::Kind kind)
{
    const DropQuestionTexts texts = dropQuestionTexts(kind);
    auto *container = new DataContainer;
    container->stringValue1Label = QString::fromUtf8(texts.question);
    container->showStringValue1 = false;
    container->minViewWidth = texts.minimumWidth;
    container->minViewHeight = 100;
    container->acceptInputLabel = QString::fromUtf8(texts.accept);
    container->rejectInputLabel = QString::fromUtf8(texts.reject);
    container->acceptInputBlock = [this, kind] { answer(kind, true); };
    container->rejectInputBlock = [this, kind] { answer(kind, false); };
    // Tells the finished handler below that answer() takes care of the ending, so that closing the
    // window after a button does not count as Cancel.
    connect(container, &DataContainer::answered, this, [this] { answered_ = true; });
    view_ = DataView::open(container);
    view_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    view_->show();
    // Closed without an answer (by the window manager): Cancel.
    connect(view_.get(), &QDialog::finished, this, [this] {
        if (!answered_)
            finish();
    });
    if (auto *document = text_ ? dynamic_cast<QuirewrightDocument *>(text_->owningDocument()) : nullptr)
        document->setUserInteractionWindow(view_.get());
}

void FileDropQuestion::answer(DroppedFile::Kind kind, bool accepted)
{
    // text_ is a QPointer, so it reads as null once the controller is destroyed, however long the
    // question stayed open.
    ParagraphTextController *text = text_;
    OwningDocument *document = text ? text->owningDocument() : nullptr;
    const std::optional<TextHolder> holder = text ? TextHolder::of(text->holderObject()) : std::nullopt;
    // The paragraph or its document may have gone while the question was open.
    if (!text || !document || !holder || holder->object()->isDeleted()) {
        finish();
        return;
    }
    // The second question registers its own window with the document before this one finishes.
    // finish() then sees that the registered window is no longer its own and leaves it in place.
    if (kind != DroppedFile::Kind::other && !accepted) {
        askCopyOrLink(*text, path_, dropIndex_);
        finish();
        return;
    }
    // Kept outside the block so that the insertion step is closed before an alert is shown.
    std::optional<Error> failure;
    {
        ItemInsertion step(holder->context());
        if (kind == DroppedFile::Kind::other) {
            step.inserted(accepted ? DroppedFile::linkExternalFile(*holder, path_, dropIndex_)
                                   : DroppedFile::copyFileIntoDocument(*holder, *document, path_, dropIndex_));
        } else {
            const Result<ParagraphItem *> inserted = kind == DroppedFile::Kind::image ? DroppedFile::insertImage(*holder, path_, dropIndex_)
                                                     : kind == DroppedFile::Kind::pdf ? DroppedFile::insertPDF(*holder, path_, dropIndex_)
                                                                                      : DroppedFile::insertMovie(*holder, path_, dropIndex_);
            if (inserted)
                step.inserted(*inserted);
            else
                failure = inserted.error();
        }
    }
    if (failure)
        ItemPasteAndDrop::presentError(*failure);
    finish();
}

void FileDropQuestion::finish()
{
    // Only this question's own registration is cleared; a follow-up question may have replaced it
    // already.
    if (text_)
        if (auto *document = dynamic_cast<QuirewrightDocument *>(text_->owningDocument());
            document && document->userInteractionWindow() == view_.get())
            document->setUserInteractionWindow(nullptr);
    // Deletion waits for the event loop because this runs inside a callback of the window that
    // view_ owns. Deleting at once would destroy that window while its code is still on the stack.
    deleteLater();
}

} // namespace qw

#include "moc_FileDropQuestion.cpp"
