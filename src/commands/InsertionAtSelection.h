#pragma once

#include "items/TextHolder.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qw {

class ParagraphViewState;

// The Paragraph menu's new items, put into the text of a paragraph (else of its side note) at the start of
// its text view's selection (0 without a text view); the text view then rebuilds its item views.
class InsertionAtSelection
{
public:
    explicit InsertionAtSelection(ParagraphViewState &state) : state_(state) {}

    // A new figure or data table.
    void insertFigure();
    void insertTable();
    // Asks for a movie or PDF file and puts it in; a failure is told in an alert, a cancelled choice is no
    // failure.
    void insertMovie();
    void insertPDF();

    // How the two above ask for a file and tell a failure (dialogs by default; tests put their own).
    struct FileChoice
    {
        QString title;
        QString message;
        QString nameFieldLabel;
        QStringList mimeTypes;
    };
    static void setFileChooser(std::function<QString(const FileChoice &)> chooser);
    static void setFailureAlert(std::function<void(const QString &message, const QString &information)> alert);

private:
    // The text of the paragraph, else of the note, that new items go into; none with neither.
    std::optional<TextHolder> textHolder() const;
    template<typename Item>
    void insertFile(const FileChoice &choice, Result<Item *> (*add)(const TextHolder &, const QString &, qint64),
                    const QString &failure, const QString &information);

    ParagraphViewState &state_;
};

} // namespace qw
