/*
 * Lets the user choose a document package, which is a folder, in a dialog made for files. A choice
 * arrives in one of two ways: accept() finds that the selection already names a package, or the
 * directoryEntered signal reports that the dialog went into one. Both end in QDialog::accept(),
 * and chosenPath() then gives the result, preferring an entered package to the selection.
 */
#include "commands/PackageFileDialog.h"

#include "app/DocumentPackage.h"
#include "commands/PackageDestination.h"

#include <QFileInfo>

namespace qw {

PackageFileDialog::PackageFileDialog(const PackagePanelRequest &request, QWidget *parent)
    : QFileDialog(parent, request.title, request.directory)
    , mode_(request.mode)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);
    setLabelText(QFileDialog::FileName, request.nameFieldLabel);
    if (!request.prompt.isEmpty())
        setLabelText(QFileDialog::Accept, request.prompt);
    if (mode_ == PackagePanelRequest::Mode::Open) {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
        setNameFilter(QStringLiteral("Quirewright documents (*.%1 %2)").arg(kPackageExtension, kStoreFileName));
    } else {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setNameFilter(QStringLiteral("Quirewright documents (*.%1)").arg(kPackageExtension));
        setDefaultSuffix(kPackageExtension);
        if (!request.proposedName.isEmpty())
            selectFile(request.proposedName);
    }
    // The dialog enters a folder it is asked to open before anyone can intervene; entering a package
    // is taken as choosing it.
    connect(this, &QFileDialog::directoryEntered, this, &PackageFileDialog::chooseEnteredPackage);
}

PackageFileDialog::~PackageFileDialog() = default;

QString PackageFileDialog::chosenPath() const
{
    if (!enteredPackage_.isEmpty())
        return enteredPackage_;
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return {};
    // The default suffix is added only to names without one, so this covers the rest: "Report.txt"
    // becomes "Report.txt.qwr".
    return mode_ == PackagePanelRequest::Mode::Save ? withPackageExtension(files.constFirst()) : files.constFirst();
}

bool PackageFileDialog::choosesPackage(PackagePanelRequest::Mode mode, const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return info.suffix() == kPackageExtension;
    return mode == PackagePanelRequest::Mode::Open && info.fileName() == kStoreFileName && info.isFile();
}

void PackageFileDialog::chooseEnteredPackage(const QString &folder)
{
    if (!choosesPackage(mode_, folder))
        return;
    // Stored before the dialog backs out, because the selection no longer names the package
    // afterwards.
    enteredPackage_ = QFileInfo(folder).absoluteFilePath();
    // Back out, so the panel remembers the folder around the package as the last one visited.
    setDirectory(QFileInfo(enteredPackage_).absolutePath());
    QDialog::accept();
}

void PackageFileDialog::accept()
{
    // QFileDialog::accept() would go into a selected folder instead of closing the dialog, so a
    // package has to bypass it.
    if (choosesPackage(mode_, chosenPath())) {
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}

} // namespace qw

#include "moc_PackageFileDialog.cpp"
