#pragma once

#include "commands/UserInteraction.h"

#include <QFileDialog>

namespace qw {

// The open and save panel of document packages. A package is a folder, which a file dialog would
// enter rather than choose: here accepting a folder "*.qwr" chooses it, and so does entering one (a
// double-click or Return on it in the list). Everything else behaves as the plain (non-native) file
// dialog, so the titles and labels of the request show as given.
//
// The save panel does not ask whether to replace an existing entry; the command that asked for the
// place decides what may be replaced and asks itself.
class PackageFileDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit PackageFileDialog(const PackagePanelRequest &request, QWidget *parent = nullptr);
    ~PackageFileDialog() override;

    // The path chosen, once accepted.
    QString chosenPath() const;

    // True for a path that accepting chooses as it stands: a folder "*.qwr" in both modes, and in the
    // open panel also a file "contents.qwrsq".
    static bool choosesPackage(PackagePanelRequest::Mode mode, const QString &path);

    void accept() override;

private:
    void chooseEnteredPackage(const QString &folder);

    PackagePanelRequest::Mode mode_;
    // The package chosen by entering it, which the selection no longer names.
    QString enteredPackage_;
};

} // namespace qw
