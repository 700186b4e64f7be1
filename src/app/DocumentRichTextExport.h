#pragma once

#include "platform/Alert.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace qw {

class QuirewrightDocument;

// The "Export Document..." command: asks where to put the export in a file dialog that carries the figure
// option, writes the whole document there as a rich-text package ("NAME.rtfd"), and reports a failed write
// in a critical alert. Cancelling ends the command silently.
//
// The dialog proposes the folder that holds the document's package and the package's name with ".rtfd";
// a chosen name without that extension gets it. Choosing an existing package replaces it once the user
// confirmed that. GUI thread only.
//
// The writing itself belongs to the generated-pages library: the application installs it with
// setDefaultWriter (DocumentExportText::writeRichText).
class DocumentRichTextExport
{
public:
    // Writes the document's export to `packagePath`; `scaleFigures` is the dialog's figure option. Gives the
    // names of the attached files that could not be read and were left out of the package.
    using Writer = std::function<Result<QStringList>(QuirewrightDocument &document, bool scaleFigures,
                                                     const QString &packagePath)>;

    // The modal steps, replaceable so tests never block. Each default runs the dialog or box with exec().
    struct Interaction
    {
        // Runs the export dialog; true when the user chose a place.
        std::function<bool(QFileDialog &dialog)> runDialog;
        // Asks whether an existing file or package at `path` may be replaced.
        std::function<bool(const QString &path, QWidget *parent)> confirmReplace;
        // Shows the failure alert until it is dismissed.
        std::function<void(QMessageBox &box)> runAlert;
    };

    static inline const QString failureMessage = QStringLiteral("The document could not be exported.");
    static inline const QString incompleteMessage =
        QStringLiteral("The document was exported without some of its attached files.");
    static inline const QString packageExtension = QStringLiteral("rtfd");

    explicit DocumentRichTextExport(Writer writer, Interaction interaction = {});

    void run(QuirewrightDocument &document, QWidget *parent) const;

    // The export dialog, with `accessory` (the options view) inside; the dialog owns it from then on.
    // `databaseURL` is the document's store file, or empty for a document without a package.
    std::unique_ptr<QFileDialog> makeDialog(const QString &databaseURL, QWidget *accessory, QWidget *parent) const;

    // The chosen path with the package extension added when it is missing.
    static QString packagePath(const QString &chosenPath);

    static void setDefaultWriter(Writer writer);

private:
    void showAlert(const Alert &alert, QWidget *parent) const;

    Writer writer_;
    Interaction interaction_;
};

// The command as the menu calls it: the installed writer and the modal dialogs.
void exportDocumentAsRichText(QuirewrightDocument &document, QWidget *parent);

} // namespace qw
