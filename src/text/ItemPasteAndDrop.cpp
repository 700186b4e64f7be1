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

ErrorPresenter *&textErrorPresenter()
{
    static ErrorPresenter *presenter = nullptr;
    return presenter;
}

} // namespace

void ItemPasteAndDrop::setErrorPresenter(ErrorPresenter *presenter)
{
    textErrorPresenter() = presenter;
}

void ItemPasteAndDrop::presentError(const Error &error)
{
    if (ErrorPresenter *presenter = textErrorPresenter())
        presenter->presentError(error);
    else if (AppDelegate *delegate = AppDelegate::shared())
        delegate->errorPresenter().presentError(error);
    else
        qWarning().noquote() << error.localizedDescription;
}

bool ItemPasteAndDrop::pasteItem(ParagraphTextController &text, const QMimeData &data, qint64 index)
{
    if (!text.isEditable())
        return false;
    std::optional<Result<ParagraphItem *>> pasted;
    {
        ItemInsertion step(text.sync().context(), pasteActionName);
        pasted = PastedItem::paste(data, text.owningDocument(), TextHolder::of(text.holderObject()), index);
        if (pasted && *pasted)
            step.inserted(**pasted);
    }
    if (!pasted)
        return false;
    if (!*pasted)
        presentError(pasted->error());
    return true;
}

void ItemPasteAndDrop::takeDroppedFile(ParagraphTextController &text, const QString &path, qint64 index)
{
    if (text.isEditable() && text.owningDocument())
        FileDropQuestion::ask(text, path, index);
}

} // namespace qw
