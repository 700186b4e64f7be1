/*
 * Turns clipboard data or a dropped file into an item of a text and routes failures to an error
 * presenter. Pasting inserts at once, while a drop only opens a FileDropQuestion, which reports
 * its own failures back through presentError().
 */
#include "text/ItemPasteAndDrop.h"

#include "app/AppDelegate.h"
#include "items/ItemInsertion.h"
#include "items/TextHolder.h"
#include "platform/ErrorPresenter.h"
#include "text/FileDropQuestion.h"
#include "text/ParagraphTextController.h"
#include "text/ParagraphTextSync.h"
#include "text/PastedItem.h"

namespace qw {

namespace {

const QString pasteActionName = QStringLiteral("Paste");

// Returns a reference to the static pointer so that setErrorPresenter() can assign through it.
ErrorPresenter *&textErrorPresenter()
{
    static ErrorPresenter *presenter = nullptr;
    return presenter;
}

// The presenter set for the text (tests), else the application's; none without an application.
ErrorPresenter *presenterForText()
{
    if (ErrorPresenter *presenter = textErrorPresenter())
        return presenter;
    AppDelegate *delegate = AppDelegate::shared();
    return delegate ? &delegate->errorPresenter() : nullptr;
}

} // namespace

// The pointer is stored without ownership, so the presenter must outlive its use here. Passing
// null brings back the application's presenter.
void ItemPasteAndDrop::setErrorPresenter(ErrorPresenter *presenter)
{
    textErrorPresenter() = presenter;
}

void ItemPasteAndDrop::presentError(const Error &error)
{
    if (ErrorPresenter *presenter = presenterForText())
        presenter->presentError(error);
    else
        qWarning().noquote() << error.localizedDescription;
}

void ItemPasteAndDrop::presentAlert(const Alert &alert)
{
    if (ErrorPresenter *presenter = presenterForText())
        presenter->presentAlert(alert);
    else
        qWarning().noquote() << alert.messageText << alert.informativeText;
}

bool ItemPasteAndDrop::pasteItem(ParagraphTextController &text, const QMimeData &data, qint64 index)
{
    if (!text.isEditable())
        return false;
    // Two layers: an empty optional means the data holds no item, while a Result without a value
    // means that an item was found but could not be pasted.
    std::optional<Result<ParagraphItem *>> pasted;
    {
        ItemInsertion step(text.sync().context(), pasteActionName);
        pasted = PastedItem::paste(data, text.owningDocument(), TextHolder::of(text.holderObject()), index);
        if (pasted && *pasted)
            step.inserted(**pasted);
    }
    if (!pasted)
        return false;
    // Shown after the block, when the insertion step has ended.
    if (!*pasted)
        presentError(pasted->error());
    // True after a failure as well: the data was an item, so the caller must not go on to paste it
    // as text.
    return true;
}

void ItemPasteAndDrop::takeDroppedFile(ParagraphTextController &text, const QString &path, qint64 index)
{
    if (text.isEditable() && text.owningDocument())
        FileDropQuestion::ask(text, path, index);
}

} // namespace qw
