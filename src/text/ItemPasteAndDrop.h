#pragma once

#include <QtGlobal>

class QMimeData;
class QString;

namespace qw {

class ErrorPresenter;
class ParagraphTextController;
struct Alert;
struct Error;

// Items that reach a text by the clipboard or a drop: a pasted item archive or image becomes a new item of
// the text; a dropped local file is asked about (the "Data Request" question). Failures are told through
// the application's error presenter, unless one is set (tests); the presenter shows the alert later.
class ItemPasteAndDrop
{
public:
    // Pastes an item archive or image data as a new item at `index` (the item's view follows on the next
    // update pass); false when the data holds neither, so the caller pastes its text. A failure is shown.
    static bool pasteItem(ParagraphTextController &text, const QMimeData &data, qint64 index);
    // Asks what becomes of a dropped local file for the drop position.
    static void takeDroppedFile(ParagraphTextController &text, const QString &path, qint64 index);

    static void setErrorPresenter(ErrorPresenter *presenter);
    static void presentError(const Error &error);
    // Tells something a paste left out through the same presenter.
    static void presentAlert(const Alert &alert);
};

} // namespace qw
