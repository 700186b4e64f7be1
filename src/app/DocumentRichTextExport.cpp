/*
 * Exports an open document as a rich-text package: it asks for a destination, hands the writing to
 * an injected function and reports the outcome. The run method builds the dialog around an options
 * view, resolves the chosen path, commits pending edits and only then calls the writer. Each modal
 * step goes through a replaceable callback, with defaults filled in at construction. The menu
 * command builds a short-lived exporter from one process-wide writer, which has to be installed
 * beforehand or the command ends in a failure alert.
 */
#include "app/DocumentRichTextExport.h"

#include "app/DataInputController.h"
#include "app/DataInputObject.h"
#include "app/MessageBoxErrorPresenter.h"
#include "app/QuirewrightDocument.h"
#include "platform/Alert.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>

namespace qw {

namespace {

// The static is constructed on the first call, so installing a writer does not depend on the
// initialization order of other globals. It starts empty, which run() turns into an error. There
// is no locking around later assignments.
DocumentRichTextExport::Writer &installedWriter()
{
    static DocumentRichTextExport::Writer writer;
    return writer;
}

// A save dialog for packages: a chosen name that is an existing package folder is the answer (after the
// user agreed to replace it), where a plain file dialog would open the folder instead.
class PackageSaveDialog : public QFileDialog
{
public:
    PackageSaveDialog(QWidget *parent, std::function<bool(const QString &, QWidget *)> confirmReplace)
        : QFileDialog(parent), confirmReplace_(std::move(confirmReplace))
    {
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        const QString path = files.isEmpty() ? QString() : DocumentRichTextExport::packagePath(files.constFirst());
        // The check uses the completed name: typing "v1.2" asks about an existing "v1.2.rtfd". An
        // empty or new path takes the normal route through the base class.
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            QFileDialog::accept();
            return;
        }
        // Calling QDialog::accept skips QFileDialog::accept, which would enter an existing folder
        // instead of returning it. When the user declines, neither is called and the dialog stays
        // open for another name.
        if (confirmReplace_(path, this))
            QDialog::accept();
    }

private:
    std::function<bool(const QString &, QWidget *)> confirmReplace_;
};

bool confirmReplaceWithMessageBox(const QString &path, QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, QObject::tr("Export Document"),
                    QObject::tr("\"%1\" already exists. Do you want to replace it?").arg(QFileInfo(path).fileName()),
                    QMessageBox::Yes | QMessageBox::No, parent);
    // A file name may contain characters that look like markup; plain text shows them literally.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Fills only the empty callbacks, so a caller can replace one step and keep the others. Afterwards
// all three can be called without a check; calling an empty std::function would throw.
DocumentRichTextExport::Interaction withDefaults(DocumentRichTextExport::Interaction interaction)
{
    if (!interaction.runDialog)
        interaction.runDialog = [](QFileDialog &dialog) { return dialog.exec() == QDialog::Accepted; };
    if (!interaction.confirmReplace)
        interaction.confirmReplace = confirmReplaceWithMessageBox;
    if (!interaction.runAlert)
        interaction.runAlert = [](QMessageBox &box) { box.exec(); };
    return interaction;
}

} // namespace

DocumentRichTextExport::DocumentRichTextExport(Writer writer, Interaction interaction)
    : writer_(std::move(writer)), interaction_(withDefaults(std::move(interaction)))
{
}

std::unique_ptr<QFileDialog> DocumentRichTextExport::makeDialog(const QString &databaseURL, QWidget *accessory,
                                                                QWidget *parent) const
{
    auto dialog = std::make_unique<PackageSaveDialog>(parent, interaction_.confirmReplace);
    dialog->setWindowTitle(QObject::tr("Export Document"));
    // The accept() override and the extra grid row both need Qt's own widget dialog; a native one
    // would use neither.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Replacing is confirmed by the dialog itself, also for package folders.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setLabelText(QFileDialog::Accept, QObject::tr("Export"));
    dialog->setLabelText(QFileDialog::FileName, QObject::tr("File Name:"));
    dialog->setNameFilter(QObject::tr("Rich Text with Attachments (*.%1)").arg(packageExtension));
    dialog->setDefaultSuffix(packageExtension);
    if (!databaseURL.isEmpty()) {
        // The store file lies inside the package, so two steps up are needed: "/a/Plan
        // v1.2.qwr/contents.qwrsq" proposes the folder "/a" and the name "Plan v1.2.rtfd".
        // completeBaseName drops only the last suffix.
        const QFileInfo package(QFileInfo(databaseURL).absolutePath());
        dialog->setDirectory(package.absolutePath());
        dialog->selectFile(package.completeBaseName() + u'.' + packageExtension);
    }
    // The widget dialog lays itself out in a grid: the options go in a row of their own below it.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    else
        accessory->setParent(dialog.get());
    return dialog;
}

QString DocumentRichTextExport::packagePath(const QString &chosenPath)
{
    // The comparison ignores case, so "Notes.RTFD" stays as it is, while "v1.2" has the suffix "2"
    // and becomes "v1.2.rtfd".
    if (chosenPath.isEmpty() || QFileInfo(chosenPath).suffix().compare(packageExtension, Qt::CaseInsensitive) == 0)
        return chosenPath;
    return chosenPath + u'.' + packageExtension;
}

void DocumentRichTextExport::run(QuirewrightDocument &document, QWidget *parent) const
{
    // Declared before the dialog so that it is destroyed after it: the accessory, owned by the
    // dialog, was given a pointer to these options.
    DataInputObject options;
    options.setBoolValue1(false);
    auto *accessory = new DataInputController(DataInputController::Accessory::DocumentExport, &options);
    const std::unique_ptr<QFileDialog> dialog = makeDialog(document.databaseURL(), accessory, parent);
    if (!interaction_.runDialog(*dialog))
        return;
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.constFirst().isEmpty())
        return;
    // Must come before the option is read, so that an edit still pending in the accessory is
    // included.
    accessory->commitEditing();
    const bool scaleFigures = options.boolValue1();
    // The same completion as in the dialog's accept(), so the path written is the one the user
    // confirmed.
    const QString path = packagePath(chosen.constFirst());
    // The export reads the stored texts, which must hold what the user typed last.
    document.commitEditing();

    // A missing writer yields an ordinary error and shares the failure alert below. Success with
    // an empty list shows nothing.
    const Result<QStringList> written =
        writer_ ? writer_(document, scaleFigures, path)
                : Result<QStringList>(customErrorWithDomain(quirewrightErrorDomain, 0,
                                                            QObject::tr("Rich-text export is not available.")));
    if (!written) {
        showAlert({Alert::Style::Critical, failureMessage, QStringLiteral("Reason: ") + written.error().localizedDescription},
                  parent);
    } else if (!written->isEmpty()) {
        // The export is still useful without them, but the user should know what is missing.
        showAlert({Alert::Style::Informational, incompleteMessage,
                   QStringLiteral("These files could not be read: ") + written->join(QStringLiteral(", ")) + u'.'},
                  parent);
    }
}

void DocumentRichTextExport::showAlert(const Alert &alert, QWidget *parent) const
{
    const std::unique_ptr<QMessageBox> box = MessageBoxErrorPresenter::makeMessageBox(alert, parent);
    interaction_.runAlert(*box);
}

void DocumentRichTextExport::setDefaultWriter(Writer writer)
{
    installedWriter() = std::move(writer);
}

void exportDocumentAsRichText(QuirewrightDocument &document, QWidget *parent)
{
    DocumentRichTextExport(installedWriter()).run(document, parent);
}

} // namespace qw
